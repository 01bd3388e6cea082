// The options every program on the framework takes: a table of the options,
// each with the choice it records, read once before the program starts.
#include <oglw/shell/command_line.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The choices the command line gave; -1 for one it left alone.
struct CommandLineChoices {
    int32_t fullScreen = -1;
    int32_t scaledFullScreen = -1;
    int32_t vsync = -1;
    int32_t sampleCount = -1;
};

CommandLineChoices choices;

// An option of the table. `value` names the value the option takes (null
// for none); `take` records it, 0 when the value is not one of `accepted`.
struct Option {
    const char* name;
    const char* value;
    const char* accepted;
    const char* help;
    int32_t (*take)(const char* value, CommandLineChoices* into);
};

int32_t TakeWindowed(const char*, CommandLineChoices* into) {
    into->fullScreen = 0;
    return 1;
}

int32_t TakeFullScreen(const char*, CommandLineChoices* into) {
    into->fullScreen = 1;
    return 1;
}

int32_t TakeScaledFullScreen(const char*, CommandLineChoices* into) {
    into->fullScreen = 1;
    into->scaledFullScreen = 1;
    return 1;
}

int32_t TakeSamples(const char* value, CommandLineChoices* into) {
    static const char* const kCounts[] = {"0", "2", "4", "6", "8"};
    for (const char* count : kCounts)
        if (std::strcmp(value, count) == 0) {
            into->sampleCount = count[0] - '0';
            return 1;
        }
    return 0;
}

int32_t TakeVsync(const char* value, CommandLineChoices* into) {
    if (std::strcmp(value, "on") == 0) return into->vsync = 1, 1;
    if (std::strcmp(value, "off") == 0) return into->vsync = 0, 1;
    return 0;
}

const Option kOptions[] = {
    {"--windowed", nullptr, nullptr, "run in an 800 x 600 window", TakeWindowed},
    {"--fullscreen", nullptr, nullptr, "run full screen, in 800 x 600 where the display has it", TakeFullScreen},
    {"--fullscreen=scaled", nullptr, nullptr, "run full screen in the desktop's mode, the picture scaled to fit",
     TakeScaledFullScreen},
    {"--samples", "N", "0, 2, 4, 6 or 8", "anti-aliasing with N samples a pixel, 0 for none", TakeSamples},
    {"--vsync", "on|off", "on or off", "wait for the vertical retrace at each frame, or not", TakeVsync},
};

const char kHelp[] = "--help";

std::string ProgramName(const char* argv0) {
    if (argv0 == nullptr || *argv0 == '\0') return "program";
    const char* name = argv0;
    for (const char* c = argv0; *c != '\0'; ++c)
        if (*c == '/' || *c == '\\') name = c + 1;
    return name;
}

// One whole line in one write, so that lines of two writers never mix.
void WriteLine(FILE* stream, const std::string& line) {
    const std::string whole = line + "\n";
    std::fwrite(whole.data(), 1, whole.size(), stream);
    std::fflush(stream);
}

void WriteHelp(const std::string& program) {
    std::string text = "Usage: " + program + " [options]\nOptions (any but --help starts without the options dialog):\n";
    for (const Option& option : kOptions) {
        std::string spelled = std::string(option.name) + (option.value ? std::string(" ") + option.value : "");
        spelled.resize(std::max<size_t>(spelled.size() + 2, 22), ' ');
        text += "  " + spelled + option.help + "\n";
    }
    text += "  --help                show this and exit\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

const Option* FindOption(const std::string& name) {
    for (const Option& option : kOptions)
        if (name == option.name) return &option;
    return nullptr;
}

}  // namespace

int32_t ReadCommandLine(int argc, const char* const* argv, int32_t* exitCode) {
    CommandLineChoices read;
    const std::string program = ProgramName(argc > 0 ? argv[0] : nullptr);
    auto refuse = [&](const std::string& why) {
        WriteLine(stderr, program + ": " + why + "; " + kHelp + " lists the options");
        *exitCode = 2;
        return 0;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") break;
        if (arg.empty() || arg[0] != '-') continue;
        if (arg == kHelp) {
            WriteHelp(program);
            *exitCode = 0;
            return 0;
        }
        // An option by its whole spelling first, then as name=value.
        const Option* option = FindOption(arg);
        std::string value;
        const bool attached = option == nullptr && arg.find('=') != std::string::npos;
        if (attached) {
            option = FindOption(arg.substr(0, arg.find('=')));
            value = arg.substr(arg.find('=') + 1);
        }
        if (option == nullptr || (attached && option->value == nullptr)) return refuse("unknown option '" + arg + "'");
        if (option->value != nullptr && !attached) {
            if (i + 1 >= argc) return refuse(std::string(option->name) + " needs a value: " + option->accepted);
            value = argv[++i];
        }
        if (!option->take(value.c_str(), &read))
            return refuse(std::string(option->name) + " takes " + option->accepted + ", not '" + value + "'");
    }
    choices = read;
    *exitCode = 0;
    return 1;
}

void ApplyCommandLineChoices(ProgramSettingsRecord* settings) {
    int32_t given = 0;
    auto apply = [&](int32_t choice, auto* field) {
        if (choice < 0) return;
        *field = static_cast<std::remove_reference_t<decltype(*field)>>(choice);
        given = 1;
    };
    apply(choices.fullScreen, &settings->fullScreen);
    apply(choices.scaledFullScreen, &settings->scaledFullScreen);
    apply(choices.vsync, &settings->vsync);
    apply(choices.sampleCount, &settings->sampleCount);
    if (given) settings->skipDialog = 1;
}

void WriteErrorLine(const char* text) {
    std::string line = text != nullptr ? text : "";
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    WriteLine(stderr, line);
}
