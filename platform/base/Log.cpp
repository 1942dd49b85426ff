/*
 * Sends each line that passes the level filter to an open log file first, then to either the
 * installed sink or stderr. Settings live in one shared state, so a setter takes effect from the
 * next line written. LogCapture points the sink at itself when built and empties it when
 * destroyed, which brings stderr output back.
 */
#include "platform/base/Log.h"

#include <cstdio>
#include <fstream>
#include <memory>

namespace mn {
namespace {

struct LogState {
    LogLevel level = LogLevel::Info;
    LogLevel consoleLevel = LogLevel::Info;
    Log::Sink sink;
    std::unique_ptr<std::ofstream> file;
};

// Built on the first call, so logging from another static's constructor finds it ready.
LogState& State() {
    static LogState state;
    return state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "[debug] ";
        case LogLevel::Info: return "";
        case LogLevel::Warning: return "[warning] ";
        case LogLevel::Error: return "[error] ";
    }
    return "";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view line) {
    LogState& s = State();
    if (level < s.level) return;
    if (s.file) {
        *s.file << Prefix(level) << line << '\n';
        // Flushed per line, so lines written before an abort reach the file.
        s.file->flush();
    }
    if (s.sink) {
        s.sink(level, line);
        return;
    }
    if (level < s.consoleLevel) return;
    // A string_view need not end in a null, hence the explicit length.
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(line.size()), line.data());
}

void Log::SetLevel(LogLevel level) { State().level = level; }

void Log::SetConsoleLevel(LogLevel level) { State().consoleLevel = level; }

bool Log::SetFile(const std::string& path) {
    LogState& s = State();
    // The old file closes first; a failed open therefore leaves none.
    s.file.reset();
    if (path.empty()) return true;
    auto f = std::make_unique<std::ofstream>(path, std::ios::app);
    if (!*f) return false;
    s.file = std::move(f);
    return true;
}

void Log::SetSink(Sink sink) { State().sink = std::move(sink); }

LogCapture::LogCapture() {
    Log::SetSink([this](LogLevel, std::string_view line) {
        _text.append(line);
        _text.push_back('\n');
    });
}

LogCapture::~LogCapture() { Log::SetSink({}); }

int LogCapture::Count(std::string_view s) const {
    int n = 0;
    for (size_t at = _text.find(s); at != std::string::npos; at = _text.find(s, at + s.size())) ++n;
    return n;
}

}  // namespace mn
