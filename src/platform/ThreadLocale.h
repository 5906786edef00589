#pragma once
// A worker's own "C" locale, for as long as the object lives on that thread.
//
// SDL's X11 video start sets the whole process's locale to the player's for a moment (to open
// the input method) and then puts it back. A worker reading or writing numbers as text in that
// moment (the content's JSON, messages) would follow the player's locale: a French one reads
// "0.5" as 0. A thread holding a ThreadLocale keeps the C library's "C" locale whatever the
// process's is. Native builds only (the browser build has no such workers).

#include <locale.h>

class ThreadLocale {
public:
    ThreadLocale();
    ~ThreadLocale();
    ThreadLocale(const ThreadLocale&) = delete;
    ThreadLocale& operator=(const ThreadLocale&) = delete;

private:
    locale_t own_ = static_cast<locale_t>(0);
    locale_t previous_ = static_cast<locale_t>(0);
};
