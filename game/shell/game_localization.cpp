/*
 * Looks up texts by row number in a table that is loaded on demand, and decides which language
 * column to read. The first look-up loads the rows and passes them to the creation step, which
 * publishes the table and settles the language; later look-ups only index into it. The language
 * lives in a static that other classes read and write directly, so a change takes effect at the
 * next look-up. Load failures end in an empty table rather than an exception.
 */
#include "game/shell/game_localization.h"

#include <exception>
#include <utility>

#include "engine/content/content_library.h"
#include "engine/core/log.h"
#include "engine/input/device.h"
#include "engine/inspector/type_builder.h"
#include "engine/prefs/prefs.h"

namespace lc {

int32_t GameLocalization::cgl = -1;
std::shared_ptr<GameLocalization> GameLocalization::cl;

namespace {

// The context a data row needs: none (rows hold only texts).
class NoRefs : public eng::RefContext {
public:
    // Every reference resolves to nothing. That is enough for the row codec, which takes a context
    // because the interface asks for one but never uses it.
    eng::GameObject* resolveObject(const std::string&) const override { return nullptr; }
    std::string objectPath(const eng::GameObject*) const override { return {}; }
    std::shared_ptr<const eng::Prefab> resolvePrefab(const std::string&) const override { return nullptr; }
    std::shared_ptr<const eng::AudioClip> resolveClip(const std::string&) const override { return nullptr; }
};

}  // namespace

std::shared_ptr<GameLocalization> GameLocalization::create(std::vector<CLStruct> rows) {
    auto table = std::make_shared<GameLocalization>();
    table->clList = std::move(rows);
    // Replaces any earlier table. Callers that still hold the old one keep it alive through their
    // own shared pointer.
    cl = table;
    if (cgl == -1) cgl = LoadCGL();
    return table;
}

std::vector<CLStruct> GameLocalization::loadRows() {
    std::vector<CLStruct> rows;
    try {
        const eng::Json doc = eng::content().loadData(kResource);
        // A document that is not an object gives the end iterator too, so the single test below
        // covers both a wrong root and a missing key.
        const auto list = doc.is_object() ? doc.find("clList") : doc.end();
        if (list == doc.end()) {
            eng::log::error("localization: '", kResource, "' has no \"clList\" list; every text is empty");
            return rows;
        }
        eng::FieldCodec<std::vector<CLStruct>>::set(rows, *list, NoRefs{});
    } catch (const eng::ContentError& e) {
        eng::log::error("localization: ", e.what(), "; every text is empty");
    } catch (const eng::FieldError& e) {
        eng::log::error("localization: '", kResource, "' clList ", e.what(), "; every text is empty");
        // Decoding may have stopped partway through the list. Clearing keeps the result all or
        // nothing, as the log line says.
        rows.clear();
    } catch (const std::exception& e) {
        eng::log::error("localization: '", kResource, "': ", e.what(), "; every text is empty");
        rows.clear();
    }
    return rows;
}

std::string GameLocalization::GetCL(int32_t aa) {
    // A failed load still leaves a table here, one with no rows, so the resource is read and the
    // error logged once, not at every look-up.
    if (!cl) {
        create(loadRows());
        if (cgl == -1) cgl = LoadCGL();
    }
    // The sign is tested before the cast, since -1 as a size_t would be a huge index. With 12
    // rows, ids 0 to 11 pass and 12 gives "".
    if (aa < 0 || static_cast<size_t>(aa) >= cl->clList.size()) return "";
    return textOf(cl->clList[static_cast<size_t>(aa)], cgl);
}

std::string GameLocalization::textOf(const CLStruct& row, int32_t language) {
    switch (language) {
        case 0: return row.lng1;
        // A translation not written yet shows the English text rather than nothing.
        case 1: return row.lng2.empty() ? row.lng1 : row.lng2;
        case 2: return row.lng3.empty() ? row.lng1 : row.lng3;
        case 3: return row.lng4.empty() ? row.lng1 : row.lng4;
        // Also reached while the language is still -1, so callers must settle the language first.
        default: return "";
    }
}

int32_t GameLocalization::languageFor(const std::string& systemLanguage) {
    if (systemLanguage == "Russian") return 1;
    if (systemLanguage == "Chinese" || systemLanguage == "ChineseSimplified" ||
        systemLanguage == "ChineseTraditional")
        return 2;
    return 0;
}

// Returns the language without storing it in `cgl`; the caller assigns it. A derived value is
// saved at once, so a later change of the device's language no longer matters.
int32_t GameLocalization::LoadCGL() {
    if (eng::prefs().hasKey(kSavedKey)) {
        const int32_t saved = eng::prefs().getInt(kSavedKey, 0);
        if (saved >= 0 && saved < kLanguages) return saved;
        // An edited store or another version: every text would read empty in a language that
        // does not exist.
        eng::log::warn("localization: saved language ", saved, " does not exist; using the system's");
    }
    const int32_t derived = languageFor(eng::device().systemLanguage);
    SavedCGL(derived);
    return derived;
}

void GameLocalization::SavedCGL(int32_t a) { eng::prefs().setInt(kSavedKey, a); }

std::string GameLocalization::cannotSaveNotice() {
    int32_t language = cgl;
    if (language < 0)
        language = eng::prefs().hasKey(kSavedKey) ? eng::prefs().getInt(kSavedKey, 0)
                                                  : languageFor(eng::device().systemLanguage);
    std::vector<CLStruct> read;
    // `read` is declared outside the expression so that freshly loaded rows outlive the reference
    // to them. They are not published as `cl`, because the creation step could save the language.
    const std::vector<CLStruct>& rows = cl ? cl->clList : (read = loadRows());
    const auto id = static_cast<size_t>(kCannotSaveTextId);
    return id < rows.size() ? textOf(rows[id], language) : "";
}

int32_t GameLocalization::rowCount() { return cl ? static_cast<int32_t>(cl->clList.size()) : 0; }

// Only the memory is cleared. A saved language stays in the store and is found again by the next
// look-up.
void GameLocalization::reset() {
    cl.reset();
    cgl = -1;
}

void GameLocalization::describe(eng::TypeBuilder<GameLocalization>& t) {
    t.staticField("cgl", &GameLocalization::cgl);
    t.staticProperty("rowCount", [] { return rowCount(); });
    t.staticProperty("clList", [] { return cl ? cl->clList : std::vector<CLStruct>{}; });
    t.staticMethod("GetCL", &GameLocalization::GetCL);
    t.staticMethod("LoadCGL", &GameLocalization::LoadCGL);
    t.staticMethod("SavedCGL", &GameLocalization::SavedCGL);
}

}  // namespace lc
