/*
 * Joins file, object, field and problem into one message, leaving out an empty object or field,
 * and keeps the four parts for separate reading.
 */
#include "engine/content/content_error.h"

namespace eng {

namespace {
std::string compose(const std::string& file, const std::string& object, const std::string& field,
                    const std::string& problem) {
    std::string s = file;
    if (!object.empty()) s += ": object '" + object + "'";
    if (!field.empty()) s += ": field '" + field + "'";
    return s + ": " + problem;
}
}  // namespace

// The base class is initialized before the members, so compose reads the strings before the moves
// below empty them.
ContentError::ContentError(std::string file, std::string object, std::string field, std::string problem)
    : std::runtime_error(compose(file, object, field, problem)),
      file_(std::move(file)),
      object_(std::move(object)),
      field_(std::move(field)),
      problem_(std::move(problem)) {}

}  // namespace eng
