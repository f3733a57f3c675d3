// Text owned by a process-wide context. The contexts are constant-
// initialised, and not every standard library lets a std::string be built
// at compile time (clang 14 with libstdc++ 12 refuses it), so a context
// keeps the texts it owns as bytes in a vector, which every one allows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vtl::core {

class OwnedText {
public:
    constexpr OwnedText() = default;
    OwnedText& operator=(std::string_view text) {
        bytes_.assign(text.begin(), text.end());
        return *this;
    }
    std::string_view view() const { return {bytes_.data(), bytes_.size()}; }
    std::string str() const { return std::string(view()); }
    bool empty() const { return bytes_.empty(); }
    void clear() { bytes_.clear(); }

private:
    std::vector<char> bytes_;
};

}  // namespace vtl::core
