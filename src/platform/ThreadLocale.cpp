/*
 * Switches the calling thread to a private locale, restoring the previous one before freeing it.
 */
#include "platform/ThreadLocale.h"

ThreadLocale::ThreadLocale() {
    own_ = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    if (own_) previous_ = uselocale(own_);
}

ThreadLocale::~ThreadLocale() {
    if (!own_) return;
    uselocale(previous_);
    freelocale(own_);
}
