#include "core/texts/texts.h"

namespace {

struct TextPair {
    const wchar_t* english;
    const wchar_t* german;
};

// Index 0 is text 1. Escapes keep the letters outside ASCII independent of
// the file's encoding. The German store text keeps its two full stops: it is
// the text the program has always shown.
constexpr TextPair kTexts[] = {
    {L"English (USA)", L"Deutsch (Deutschland)"},
    {L"Volume: %3.0f%%", L"Volume: %3.0f%%"},
    {L"Settings...", L"Einstellungen..."},
    {L"Current Volume:   %3.0f%%", L"Aktuelle Lautst\u00e4rke:   %3.0f%%"},
    {L"Info about Sonaro", L"Info \u00fcber Sonaro"},
    {L"Orvane Software on the Web", L"Orvane Software im Web"},
    {L"Exit Sonaro", L"Sonaro beenden"},
    {L"Sonaro is already running.", L"Sonaro l\u00e4uft bereits."},
    {L"Sonaro is already running on this system. You can change the Sonaro settings using the icon in the "
     L"notification area.",
     L"Sonaro l\u00e4uft bereits auf dem System. Benutzen Sie das Sonaro Tray Icon, um die Einstellungen zu \u00e4ndern."},
    {L"Sonaro has encountered a problem.", L"Sonaro hat ein Problem festgestellt."},
    {L"Sonaro cannot access the registry to load and safe options.",
     L"Sonaro konnte nicht auf die Registrierung zugreifen, um Einstellungen zu laden oder zu speichern.."},
    {L"https://www.orvane.example/en/info/legal/termsofuse/", L"https://www.orvane.example/de/info/legal/termsofuse/"},
};

static_assert(sizeof kTexts / sizeof kTexts[0] == text::kLast - text::kFirst + 1, "one entry per text id");

} // namespace

const wchar_t* LookUpText(TextLanguage language, int id)
{
    if (id < text::kFirst || id > text::kLast)
        return L"";
    const TextPair& pair = kTexts[id - text::kFirst];
    return language == TextLanguage::German ? pair.german : pair.english;
}
