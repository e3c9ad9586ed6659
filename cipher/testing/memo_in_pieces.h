#pragma once
// A memo text for the streaming commands that gives no more than it is
// asked for, so that every boundary a command leaves between two pieces is
// met.

#include "cipher/commands.h"

#include <cstddef>
#include <string_view>

namespace test_support {

class MemoInPieces final : public cipher::MemoSource {
public:
    explicit MemoInPieces(std::string_view text) : text_(text) {}
    std::string_view fill(std::size_t wanted) override
    {
        ended_ = wanted >= text_.size();
        return text_.substr(0, wanted);
    }
    bool ended() const override { return ended_; }
    void consume(std::size_t count) override { text_.remove_prefix(count); }

private:
    std::string_view text_;
    bool ended_ = false;
};

}  // namespace test_support
