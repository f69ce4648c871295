/*
 * Turns argv into one CommandLine with Qt's parser and builds the texts printed for --help and
 * --version. ParseCommandLine registers the user options plus the crash-notice and autorun
 * switches, rejects positional arguments and more than one command, then picks the command in a
 * fixed order. BuildUsageText formats kUsageHead, the kUserOptions table and kUsageTail through
 * Wrap. UsageText and VersionText build their string on the first call and hand out its buffer
 * from then on.
 */
#include "linux/app/command_line.h"

#include "linux/app/app_identity.h"
#include "linux/settings/autostart_file.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

#include <string>

namespace {

constexpr char kStepOption[] = "--step";
constexpr char kHelpOption[] = "--help";
constexpr char kVersionOption[] = "--version";
constexpr char kUp[] = "up";
constexpr char kDown[] = "down";

// The options a user may give, in the order the usage text lists them.
struct UserOption {
    const char* name;
    const char* value; // shown after the name; null for a switch
    const char* help;
};

// Each entry becomes one line of the option list in BuildUsageText; adding one here does not make
// ParseCommandLine accept it, since the parser builds its own QCommandLineOption list from the
// name constants.
constexpr UserOption kUserOptions[] = {
    {kStepOption, "up|down",
     "Makes one volume step up or down, for a key or mouse button binding of the desktop. When Sonaro runs, "
     "the running copy makes the step and shows it; otherwise the step is made at once."},
    {kHelpOption, nullptr, "Shows this text and ends."},
    {kVersionOption, nullptr, "Shows the version and ends."},
};

constexpr char kUsageHead[] =
    "Usage: sonaro [--step up|down | --help | --version]\n"
    "\n"
    "Sonaro changes the volume with Ctrl+Alt and the mouse wheel. Without options it starts in the tray; "
    "that needs a graphical session (X11, or Wayland with XWayland).\n";
constexpr char kUsageTail[] =
    "Exit status: 0 done; 1 the step failed, or there is no graphical session; 2 wrong usage; "
    "183 Sonaro already runs in this session.\n";

// Help texts start in column 18, so an option column up to 16 characters long stays aligned; a
// longer one gets two spaces and its help starts later.
constexpr size_t kLineWidth = 79;
constexpr size_t kHelpColumn = 18;

// Words of `text` wrapped to kLineWidth; every line but the first indented by `indent`.
std::string Wrap(const std::string& text, size_t firstColumn, size_t indent)
{
    std::string out;
    size_t column = firstColumn;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(start, end - start);
        // The first word goes out without a leading space; after that a word that would pass
        // column 79 starts a new line at `indent`. Example: at column 75 a four-letter word needs
        // 75 + 1 + 4 = 80, so it moves down.
        if (column > firstColumn && column + 1 + word.size() > kLineWidth) {
            out += "\n" + std::string(indent, ' ');
            column = indent;
        } else if (column > firstColumn) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        // Skips the one space that ended the word; at the text's end this passes size() and stops
        // the loop.
        start = end + 1;
    }
    return out;
}

std::string BuildUsageText()
{
    std::string usage;
    const std::string head(kUsageHead);
    // Each newline-ended line of the head is wrapped on its own, so the blank line between its
    // paragraphs stays.
    for (size_t start = 0, end; (end = head.find('\n', start)) != std::string::npos; start = end + 1)
        usage += Wrap(head.substr(start, end - start), 0, 0) + "\n";
    usage += "\nOptions:\n";
    for (const UserOption& option : kUserOptions) {
        std::string left = std::string("  ") + option.name;
        if (option.value)
            left += std::string(" ") + option.value;
        // Pads the option out to the help column. Example: "  --help" is 8 characters and gets 10
        // spaces; "  --step up|down" is 16, and 16 + 2 is not over 18, so it gets 2.
        left += std::string(left.size() + 2 > kHelpColumn ? 2 : kHelpColumn - left.size(), ' ');
        // Wrap starts counting at the padded width, so the first help line breaks where it really
        // ends on screen.
        usage += left + Wrap(option.help, left.size(), kHelpColumn) + "\n";
    }
    usage += "\n" + Wrap(kUsageTail, 0, 0);
    return usage;
}

QString NameOf(const char* option)
{
    // Qt's option names carry no dashes, so the constants shared with the usage text lose their
    // first two characters.
    return QString::fromLatin1(option + 2); // without the leading "--"
}

} // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv)
{
    QCommandLineParser parser;
    // "-step" is no spelling of "--step": single dashes are short options,
    // and Sonaro has none.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    const QCommandLineOption step(NameOf(kStepOption), QString(), QStringLiteral("direction"));
    const QCommandLineOption help(NameOf(kHelpOption));
    const QCommandLineOption version(NameOf(kVersionOption));
    // Neither this nor autorun is in kUserOptions, so the usage text never lists them.
    const QCommandLineOption crashNotice(NameOf(kCrashNoticeOption), QString(), QStringLiteral("report"));
    const QCommandLineOption autorun(NameOf(kAutorunOption));
    parser.addOptions({step, help, version, crashNotice, autorun});

    QStringList arguments;
    // argv[0] stays in the list because parse() takes the first element as the program's name.
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    CommandLine line;
    // Marks line as Wrong, stores the one-line error and returns a copy, so every error path
    // leaves through the same shape.
    const auto wrong = [&line](const QString& error) {
        line.command = Command::Wrong;
        line.error = error.toStdString();
        return line;
    };
    if (!parser.parse(arguments))
        return wrong(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return wrong(QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first()));
    // One command per call: "--step up --help" would leave one of them undone.
    int commands = 0;
    // Autorun is left out of the count: alone it falls through to Run, and beside another command
    // it does not count as a second one.
    for (const QCommandLineOption* option : {&step, &help, &version, &crashNotice})
        commands += parser.isSet(*option) ? 1 : 0;
    // A repeated --step is set only once as far as isSet goes, so "--step up --step down" is
    // caught by its value count.
    if (commands > 1 || parser.values(step).size() > 1)
        return wrong(QStringLiteral("Give one of --step, --help and --version, once."));

    if (parser.isSet(help)) {
        line.command = Command::Help;
    } else if (parser.isSet(version)) {
        line.command = Command::Version;
    } else if (parser.isSet(crashNotice)) {
        line.command = Command::CrashNotice;
        line.report = parser.value(crashNotice).toLocal8Bit().toStdString();
    } else if (parser.isSet(step)) {
        const QString direction = parser.value(step);
        // The comparison is case-sensitive: "Up" is rejected.
        if (direction == QLatin1String(kUp))
            line.command = Command::StepUp;
        else if (direction == QLatin1String(kDown))
            line.command = Command::StepDown;
        else
            return wrong(QStringLiteral("--step takes up or down, not '%1'.").arg(direction));
    }
    // With no option, or only --autorun, line keeps its default Command::Run.
    return line;
}

const char* UsageText()
{
    // Built on the first call; the static keeps the buffer that c_str() points into alive until
    // the process ends.
    static const std::string text = BuildUsageText();
    return text.c_str();
}

const char* HelpHintText()
{
    return "Try 'sonaro --help' for more information.\n";
}

const char* VersionText()
{
    static const std::string text = std::string(app::kName) + " " + app::kVersion + "\n";
    return text.c_str();
}
