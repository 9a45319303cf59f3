/*
 * Locates data folders from the path of the running program, which Linux gives as the link
 * /proc/self/exe.
 */
#include "engine/core/data_folder.h"

#include <system_error>

namespace eng {

std::filesystem::path executableDir() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Passing ec again keeps current_path from throwing; on failure the result is an empty path.
    if (ec || exe.empty()) return std::filesystem::current_path(ec);
    return exe.parent_path();
}

std::filesystem::path findDataFolder(const std::string& name) {
    const std::filesystem::path dir = executableDir();
    const std::filesystem::path candidates[] = {dir / name, dir / ".." / "share" / "loosecargo" / name};
    std::error_code ec;
    for (const auto& c : candidates)
        if (std::filesystem::is_directory(c, ec)) return c.lexically_normal();
    return candidates[0];
}

}  // namespace eng
