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

// Settings that cannot be saved (Linux): index 0 is text::kSaveFirst.
constexpr TextPair kSaveTexts[] = {
    {L"Sonaro cannot save this setting.", L"Sonaro kann diese Einstellung nicht speichern."},
    {L"The file below is not an ordinary file of yours in your home folder, or it is not Sonaro's own. Sonaro "
     L"leaves it untouched; the setting keeps its previous value.",
     L"Die unten genannte Datei ist keine gew\u00f6hnliche Datei von Ihnen in Ihrem Home-Ordner, oder sie stammt "
     L"nicht von Sonaro. Sonaro l\u00e4sst sie unver\u00e4ndert; die Einstellung beh\u00e4lt ihren bisherigen Wert."},
    {L"The file below could not be written: its folder may be read-only or the disk full. The setting keeps its "
     L"previous value.",
     L"Die unten genannte Datei konnte nicht geschrieben werden: Ihr Ordner ist vielleicht schreibgesch\u00fctzt "
     L"oder der Datentr\u00e4ger voll. Die Einstellung beh\u00e4lt ihren bisherigen Wert."},
};

static_assert(sizeof kSaveTexts / sizeof kSaveTexts[0] == text::kSaveLast - text::kSaveFirst + 1,
              "one entry per text id");

} // namespace

const wchar_t* LookUpText(TextLanguage language, int id)
{
    const TextPair* pair = nullptr;
    if (id >= text::kFirst && id <= text::kLast)
        pair = &kTexts[id - text::kFirst];
    else if (id >= text::kSaveFirst && id <= text::kSaveLast)
        pair = &kSaveTexts[id - text::kSaveFirst];
    else
        return L"";
    return language == TextLanguage::German ? pair->german : pair->english;
}
