/*
 * Reads the zoom animation time from the developer ini text, falling back to 200 milliseconds on
 * anything unusable.
 */
#include "app/model/DeveloperSettings.h"

#include "platform/core/IniDocument.h"

#include <charconv>

namespace {

constexpr int DefaultZoomTime = 200;
// Longer animations would hold the view for no purpose; such a value is treated as a typo.
constexpr int LongestZoomTime = 10000;

// Only spaces and tabs are stripped, because from_chars skips no blanks of its own.
std::string_view Trimmed(std::string_view Text) {
    while (!Text.empty() && (Text.front() == ' ' || Text.front() == '\t'))
        Text.remove_prefix(1);
    while (!Text.empty() && (Text.back() == ' ' || Text.back() == '\t'))
        Text.remove_suffix(1);
    return Text;
}

} // namespace

int ZoomTimeFromDeveloperIni(const std::string& Text) {
    const std::optional<std::string> value = TIniDocument(Text).Value("Developer", "ZoomTime");
    if (!value) return DefaultZoomTime;
    const std::string_view digits = Trimmed(*value);
    int result = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), result);
    // from_chars must consume every character, so "150ms", "+150" and an empty value fall back. A
    // number too large for int also reports an error.
    if (error != std::errc() || end != digits.data() + digits.size()) return DefaultZoomTime;
    if (result < 0 || result > LongestZoomTime) return DefaultZoomTime;
    return result;
}
