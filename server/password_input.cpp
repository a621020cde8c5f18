/*
 * Reads a new password from standard input. On a terminal, each prompt goes to stderr and the line
 * is read with echo turned off; the two lines must match. Otherwise the first line is taken as it
 * is. The EchoOff object in prompt_hidden's inner block restores the terminal when the block ends,
 * even when read_line throws.
 */
#include "server/password_input.h"

#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// Turns terminal echo off for its lifetime.
class EchoOff {
public:
    EchoOff()
    {
        // When the terminal settings cannot be read, echo is left as it is and the destructor
        // restores nothing.
        m_saved = tcgetattr(STDIN_FILENO, &m_original) == 0;
        if (m_saved) {
            termios quiet = m_original;
            quiet.c_lflag &= ~tcflag_t(ECHO);
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        }
    }
    ~EchoOff()
    {
        if (m_saved)
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_original);
    }

private:
    termios m_original{};
    bool m_saved = false;
};

QString read_line()
{
    std::string line;
    if (!std::getline(std::cin, line))
        throw std::runtime_error("No password was given on standard input.");
    // A Windows-style line ending is trimmed, so "abc\r\n" yields "abc".
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

QString prompt_hidden(const char *prompt)
{
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    QString line;
    {
        EchoOff echoOff;
        line = read_line();
    }
    // The Enter key was not echoed, so the cursor is moved to the next line here.
    std::fputs("\n", stderr);
    return line;
}

} // namespace

QString read_new_password()
{
    if (!isatty(STDIN_FILENO))
        return read_line();
    const QString first = prompt_hidden("Password: ");
    const QString second = prompt_hidden("Repeat the password: ");
    if (first != second)
        throw std::runtime_error("The two passwords differ.");
    return first;
}
