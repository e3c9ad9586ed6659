#pragma once
// The threads that encryption and decryption split a long text over: the
// text library's pool.

#include "platform/text/slice_workers.h"

namespace cipher {

using text::SliceWorkers;

}  // namespace cipher
