// The stand-in child program of the tests (korvane_stand_in_child), built for Linux and Windows alike. It
// takes, in order, the steps it finds in the environment variable KORVANE_STAND_IN_STEPS: one step a line, a
// verb and its fields separated by spaces, each field percent-encoded (support/StandInChild.h writes them; an
// empty field is an empty text):
//   say TEXT                 TEXT and a line end on descriptor 3, the automation supervisor's status
//   descriptor print TEXT               TEXT and a line end on standard output sleep SECONDS            waits
//   exit CODE                ends with CODE
//   crash                    an access violation nobody handles: it dies by SIGSEGV on Linux, and ends with
//                            the exception's code (0xC0000005) on Windows
//   write FILE TEXT          TEXT into FILE, its folders created
//   write-after OPTION TEXT  TEXT into the file named by the argument that follows OPTION on its command line
//   arguments-to FILE        its arguments (the program's name left out), one a line, into FILE
// After the last step it ends with 0. Plain C++ on purpose, so that how it ends is its own doing; but it
// starts as the program's children do, with the platform layer's ending of a crash.
#include "platform/ProcessExit.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
std::string decoded(const std::string& field)
{
    std::string text;
    for (size_t i = 0; i < field.size(); ++i)
    {
        if (field[i] == '%' && i + 2 < field.size())
        {
            text += (char)std::stoi(field.substr(i + 1, 2), nullptr, 16);
            i += 2;
        }
        else
            text += field[i];
    }
    return text;
}

std::vector<std::string> fieldsOf(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream words(line);
    for (std::string word; std::getline(words, word, ' ');)
        fields.push_back(decoded(word));
    return fields;
}

void writeFile(const std::string& path, const std::string& text)
{
    const std::filesystem::path file(path);
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

[[noreturn]] void crash()
{
    // An address the compiler cannot see to be null, so that it emits the store and not a trap instruction.
    volatile std::uintptr_t address = 0;
    *reinterpret_cast<volatile int*>(address) = 1;
    std::abort();
}

int takeStep(const std::vector<std::string>& step, int argc, char** argv)
{
    const auto& verb = step[0];
    const auto field = [&](size_t index) { return index < step.size() ? step[index] : std::string(); };

    if (verb == "say")
    {
        const auto line = field(1) + "\n";
        if (write(3, line.data(), (unsigned)line.size()) != (int)line.size())
            return 100;
    }
    else if (verb == "print")
        std::cout << field(1) << std::endl;
    else if (verb == "sleep")
        std::this_thread::sleep_for(std::chrono::duration<double>(std::stod(field(1))));
    else if (verb == "exit")
    {
        std::cout.flush();
        std::exit(std::stoi(field(1)));
    }
    else if (verb == "crash")
        crash();
    else if (verb == "write")
        writeFile(field(1), field(2));
    else if (verb == "write-after")
    {
        for (int i = 1; i + 1 < argc; ++i)
            if (argv[i] == field(1))
                writeFile(argv[i + 1], field(2));
    }
    else if (verb == "arguments-to")
    {
        std::string lines;
        for (int i = 1; i < argc; ++i)
            lines += std::string(argv[i]) + "\n";
        writeFile(field(1), lines);
    }
    else
    {
        std::cerr << "korvane_stand_in_child: unknown step " << verb << "\n";
        return 101;
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    endProcessOnCrash();
    const auto* steps = std::getenv("KORVANE_STAND_IN_STEPS");
    std::istringstream lines(steps != nullptr ? steps : "");

    for (std::string line; std::getline(lines, line);)
    {
        const auto step = fieldsOf(line);
        if (step.empty())
            continue;
        if (const auto failed = takeStep(step, argc, argv))
            return failed;
    }
    return 0;
}
