/*
 * Fills a buffer from the system's preferred generator, throwing Error at the first call that
 * fails.
 */
#include "platform/text/internal/system_random.h"

#include "platform/text/errors.h"

#include <windows.h>
#include <bcrypt.h>

#include <algorithm>
#include <limits>
#include <string>

namespace text {

void fillFromSystemRandom(unsigned char* bytes, std::size_t size)
{
    while (size > 0) {
        // The call takes its length as a 32-bit ULONG, so a buffer longer than that can express
        // goes in several pieces.
        const ULONG piece = static_cast<ULONG>(std::min<std::size_t>(size, std::numeric_limits<ULONG>::max()));
        const NTSTATUS status =
            ::BCryptGenRandom(nullptr, bytes, piece, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
        if (status != 0)
            throw Error("Не удалось получить случайные числа от системы: код " +
                        std::to_string(static_cast<unsigned long>(status)));
        bytes += piece;
        size -= piece;
    }
}

}  // namespace text
