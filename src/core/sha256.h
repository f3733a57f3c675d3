// SHA-256 of bytes, for the checksums of backup sets: a running digest fed
// in pieces of any size, and the 64-character lower-case hexadecimal text
// that manifests hold.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vtl::core {

inline constexpr std::size_t kSha256Bytes = 32;
inline constexpr std::size_t kSha256HexLength = 2 * kSha256Bytes;

class Sha256 {
public:
    Sha256();
    void update(std::string_view bytes);
    // The digest of everything fed so far; the object starts again empty.
    std::array<std::uint8_t, kSha256Bytes> finish();
    // As finish, as lower-case hexadecimal text.
    std::string finish_hex();

private:
    void block(const std::uint8_t* p);

    std::array<std::uint32_t, 8> state_;
    std::array<std::uint8_t, 64> pending_{};
    std::size_t pending_len_ = 0;
    std::uint64_t total_ = 0;
};

// The digest of one text, as lower-case hexadecimal.
std::string sha256_hex(std::string_view bytes);

}  // namespace vtl::core
