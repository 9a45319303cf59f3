#pragma once
// A content file that cannot be used: bad JSON, an unknown component type or field, a value that
// does not fit, a reference to nothing. The message names the file, the object and the field so
// the author can go straight to the mistake.
#include <stdexcept>
#include <string>

namespace eng {

class ContentError : public std::runtime_error {
public:
    // `object` and `field` may be empty when the problem is with the file as a whole.
    ContentError(std::string file, std::string object, std::string field, std::string problem);

    const std::string& file() const { return file_; }
    const std::string& object() const { return object_; }
    const std::string& field() const { return field_; }
    const std::string& problem() const { return problem_; }

private:
    std::string file_, object_, field_, problem_;
};

}  // namespace eng
