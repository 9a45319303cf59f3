#pragma once
// The localization table: every text the player reads, looked up by a numeric id (the row index)
// in the current language. The table is the data resource "MyGameLocalization", loaded on the
// first look-up and kept for the whole run. The current language is class-wide and saved under
// "CGL"; on the first start it comes from the device's system language.
//
// Columns: 0 English (any system language not listed below), 1 Russian, 2 Chinese, 3 German
// (reachable only through the settings). Texts may hold "^", a line break for LocalizationText.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/inspector/field_codec.h"

namespace eng { template <class T> class TypeBuilder; }

namespace lc {

// One row: the same text in the four languages.
struct CLStruct {
    std::string lng1;  // language 0
    std::string lng2;  // language 1
    std::string lng3;  // language 2
    std::string lng4;  // language 3
};

class GameLocalization {
public:
    static void describe(eng::TypeBuilder<GameLocalization>& t);

    // Name of the data resource that holds the table.
    static constexpr const char* kResource = "MyGameLocalization";
    // Languages of the table (its columns).
    static constexpr int32_t kLanguages = 4;
    // Key of the saved language.
    static constexpr const char* kSavedKey = "CGL";

    // The rows; the id of a row is its index.
    std::vector<CLStruct> clList;

    // Current language 0..3; -1 until determined.
    static int32_t cgl;
    // The table in use; null until the first look-up (or until an instance is created).
    static std::shared_ptr<GameLocalization> cl;

    // Makes an instance of a table and runs its creation step: it becomes `cl`, and the current
    // language is read (or derived) when still undetermined.
    static std::shared_ptr<GameLocalization> create(std::vector<CLStruct> rows);
    // Reads the resource's rows. A missing or malformed resource logs one line and gives no rows.
    static std::vector<CLStruct> loadRows();

    // Text of row `aa` in the current language: "" for an id outside the table or a language
    // outside 0..3; an empty cell of languages 1..3 falls back to the English text.
    static std::string GetCL(int32_t aa);
    // The saved language; when none is saved (or the saved one is not 0..3), derives it from the
    // system language and saves it.
    static int32_t LoadCGL();
    static void SavedCGL(int32_t a);
    // Language for an engine language name: Russian 1, Chinese (any form) 2, anything else 0.
    static int32_t languageFor(const std::string& systemLanguage);

    // Row of the notice shown when progress cannot be saved.
    static constexpr int32_t kCannotSaveTextId = 10;
    // That notice in the player's language. Only reads: finding the language the usual way saves
    // it, and the store is failing; before the language is chosen it is the saved or the device's one.
    static std::string cannotSaveNotice();

    // The cell of `row` for `language`: an empty cell of languages 1..3 gives the English text.
    static std::string textOf(const CLStruct& row, int32_t language);

    // Number of rows of the table in use (0 before the first look-up).
    static int32_t rowCount();
    // Forgets the table and the language, as at the start of a run; for tests.
    static void reset();
};

}  // namespace lc

namespace eng {

// A row reads and writes as {"lng1": "...", "lng2": "...", "lng3": "...", "lng4": "..."}; a
// missing cell is empty.
template <>
struct FieldCodec<lc::CLStruct> {
    static std::string kind() { return "CLStruct"; }
    static bool matches(const Json& j) { return j.is_object(); }
    static Json get(const lc::CLStruct& r, const RefContext&) {
        return Json{{"lng1", r.lng1}, {"lng2", r.lng2}, {"lng3", r.lng3}, {"lng4", r.lng4}};
    }
    static void set(lc::CLStruct& r, const Json& j, const RefContext&) {
        if (!j.is_object()) throw FieldError("expected a row {\"lng1\": ..., \"lng4\": ...}, got " + j.dump());
        lc::CLStruct out;
        std::string* cells[] = {&out.lng1, &out.lng2, &out.lng3, &out.lng4};
        const char* keys[] = {"lng1", "lng2", "lng3", "lng4"};
        for (int i = 0; i < 4; ++i) {
            auto it = j.find(keys[i]);
            if (it == j.end() || it->is_null()) continue;
            if (!it->is_string()) throw FieldError(std::string(keys[i]) + ": expected a text, got " + it->dump());
            *cells[i] = it->get<std::string>();
        }
        r = std::move(out);
    }
};

}  // namespace eng
