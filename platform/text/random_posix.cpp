/*
 * Fills a buffer with getrandom, looping until every byte is set or a call fails.
 */
#include "platform/text/internal/system_random.h"

#include "platform/text/errors.h"

#include <sys/random.h>

#include <cerrno>

namespace text {

void fillFromSystemRandom(unsigned char* bytes, std::size_t size)
{
    std::size_t filled = 0;
    while (filled < size) {
        // A call may return fewer bytes than asked, so each pass requests only the remainder.
        const ssize_t got = ::getrandom(bytes + filled, size - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw Error("Не удалось получить случайные числа от системы: " + systemReason(errno));
        }
        filled += static_cast<std::size_t>(got);
    }
}

}  // namespace text
