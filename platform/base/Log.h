#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace mn {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

/// The game's log. Lines go to stderr (and to a file when one is set); tests can capture them.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Write(LogLevel level, std::string_view line);
    static void Debug(std::string_view line) { Write(LogLevel::Debug, line); }
    static void Info(std::string_view line) { Write(LogLevel::Info, line); }
    static void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
    static void Error(std::string_view line) { Write(LogLevel::Error, line); }

    /// Lines below this level are dropped. Default: Info.
    static void SetLevel(LogLevel level);
    /// Lines below this level are kept from the console (stderr) but still go to the file and
    /// the sink. Default: Info; the program shows only warnings and errors unless asked.
    static void SetConsoleLevel(LogLevel level);
    /// Also appends every line to this file; an empty path stops it. Returns false when it cannot open.
    static bool SetFile(const std::string& path);
    /// Replaces stderr output by a sink (tests); an empty sink restores stderr.
    static void SetSink(Sink sink);
};

/// Collects log lines while it lives; used by tests to read what was written.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::string& Text() const { return _text; }
    bool Contains(std::string_view s) const { return _text.find(s) != std::string::npos; }
    int Count(std::string_view s) const;
    void Clear() { _text.clear(); }

private:
    std::string _text;
};

}  // namespace mn
