#include "linux/settings/autostart_file.h"

#include "linux/settings/atomic_write.h"
#include "linux/settings/file_guard.h"
#include "linux/settings/option_grammar.h"
#include "linux/settings/save_problem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

constexpr char kFileName[] = "sonaro.desktop";
constexpr char kProgramName[] = "sonaro";

// Entries are a few hundred bytes; anything near this is not one.
constexpr size_t kMaxEntryBytes = 64 * 1024;

std::string EnvOrEmpty(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

bool IsExecReserved(char c)
{
    // Reserved characters of the Exec key (plus blanks): an argument
    // holding one must be quoted.
    static const std::string kReserved = " \t\n\"'\\><~|&;$*?#()`";
    return kReserved.find(c) != std::string::npos;
}

// The string-value escapes every key's value goes through when read.
std::string EscapeStringValue(const std::string& value)
{
    std::string out;
    for (char c : value) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

bool IsTrueValue(const std::string& value)
{
    return ini::SameName(ini::Trim(value), "true");
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

struct EntryFacts {
    bool on = true;
    std::string exec; // as written, escapes and quotes included
};

// The keys of the [Desktop Entry] group that matter here.
EntryFacts ReadFacts(const std::string& text)
{
    EntryFacts facts;
    bool inMainGroup = false;
    for (const std::string& line : ini::SplitLines(text)) {
        const std::string trimmed = ini::Trim(line);
        if (!trimmed.empty() && trimmed[0] == '[') {
            inMainGroup = trimmed == "[Desktop Entry]";
            continue;
        }
        const size_t equals = trimmed.find('=');
        if (!inMainGroup || trimmed.empty() || trimmed[0] == '#' || equals == std::string::npos)
            continue;
        const std::string key = ini::Trim(trimmed.substr(0, equals));
        const std::string value = ini::Trim(trimmed.substr(equals + 1));
        if (key == "Hidden" && IsTrueValue(value))
            facts.on = false;
        else if (key == "X-GNOME-Autostart-enabled" && !IsTrueValue(value))
            facts.on = false;
        else if (key == "Exec")
            facts.exec = value;
    }
    return facts;
}

// Sonaro's own entry runs a program called sonaro with --autorun: this
// binary, or one installed elsewhere before. A user's entry for Sonaro
// without the switch is the user's.
bool IsSonaroExec(const std::string& exec, const std::string& binaryPath)
{
    const std::string suffix = std::string(" ") + kAutorunOption;
    if (exec == QuoteExecArgument(binaryPath) + suffix)
        return true;
    if (!EndsWith(exec, suffix))
        return false;
    std::string program = ini::Trim(exec.substr(0, exec.size() - suffix.size()));
    if (program.size() >= 2 && program.front() == '"' && program.back() == '"')
        program = program.substr(1, program.size() - 2);
    return program == kProgramName || EndsWith(program, std::string("/") + kProgramName);
}

bool Write(const std::string& path, const WriteTarget& target, const std::string& text)
{
    if (target.exists && target.text == text)
        return true;
    const int error = ReplaceFileAtomically(target.path, text, target.mode, target.group);
    if (error)
        ReportSaveProblem({SaveProblemKind::WriteFailed, path, error});
    return error == 0;
}

} // namespace

std::string AutostartFilePath()
{
    std::string config = EnvOrEmpty("XDG_CONFIG_HOME");
    // A relative XDG path is invalid and must be ignored.
    if (config.empty() || config[0] != '/') {
        const std::string home = EnvOrEmpty("HOME");
        if (home.empty())
            return std::string();
        config = home + "/.config";
    }
    return config + "/autostart/" + kFileName;
}

std::string QuoteExecArgument(const std::string& argument)
{
    bool needsQuotes = argument.empty();
    for (char c : argument)
        needsQuotes = needsQuotes || IsExecReserved(c);
    std::string quoted;
    if (needsQuotes)
        quoted += '"';
    for (char c : argument) {
        if (needsQuotes && (c == '"' || c == '`' || c == '$' || c == '\\'))
            quoted += '\\';
        quoted += c;
        // A literal percent sign would start a field code.
        if (c == '%')
            quoted += '%';
    }
    if (needsQuotes)
        quoted += '"';
    return EscapeStringValue(quoted);
}

std::string BuildAutostartEntry(const std::string& binaryPath)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Sonaro\n"
           "Comment=Change the volume with the mouse wheel\n"
           "Icon=sonaro\n"
           "TryExec=" + EscapeStringValue(binaryPath) + "\n"
           "Exec=" + QuoteExecArgument(binaryPath) + " " + kAutorunOption + "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool IsAutostartEnabled()
{
    const std::string path = AutostartFilePath();
    std::string text;
    return !path.empty() && ReadRegularFile(path, kMaxEntryBytes, &text) == FileRead::Read && ReadFacts(text).on;
}

bool SetAutostart(bool enable, const std::string& binaryPath)
{
    const std::string path = AutostartFilePath();
    if (path.empty())
        return false;
    if (enable && !MakeFolders(FolderOf(path))) {
        ReportSaveProblem({SaveProblemKind::WriteFailed, path, errno});
        return false;
    }
    WriteTarget target;
    if (!FindWriteTarget(path, kMaxEntryBytes, &target)) {
        struct stat info;
        if (!enable && lstat(path.c_str(), &info) != 0 && errno == ENOENT)
            return true; // nothing there, not even a folder
        ReportSaveProblem({SaveProblemKind::NotOurs, path, 0});
        return false;
    }
    if (!target.exists)
        return enable ? Write(path, target, BuildAutostartEntry(binaryPath)) : true;
    const EntryFacts facts = ReadFacts(target.text);
    if (!IsSonaroExec(facts.exec, binaryPath)) {
        if (facts.on == enable)
            return true; // the user's own entry already does what is asked
        ReportSaveProblem({SaveProblemKind::NotOurs, path, 0});
        return false;
    }
    if (enable)
        return Write(path, target, BuildAutostartEntry(binaryPath));
    struct stat info;
    if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        // A linked entry (a dotfiles folder) stays, switched off.
        return Write(path, target, BuildAutostartEntry(binaryPath) + "Hidden=true\n");
    }
    if (unlink(path.c_str()) != 0 && errno != ENOENT) {
        ReportSaveProblem({SaveProblemKind::WriteFailed, path, errno});
        return false;
    }
    return true;
}
