// The digest against the published test vectors (FIPS 180-2 and the NIST
// examples), fed whole and in uneven pieces.
#include <gtest/gtest.h>

#include <string>

#include "core/sha256.h"

namespace vtl::core {
namespace {

struct Vector {
    std::string input;
    const char* digest;
};

std::vector<Vector> vectors() {
    return {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrst"
         "nopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        // 55, 56 and 64 bytes: the padding falls on each side of a block's end.
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
    };
}

TEST(Sha256, PublishedVectorsWholeAndInPieces) {
    for (const Vector& v : vectors()) {
        SCOPED_TRACE(v.input.substr(0, 20) + " (" + std::to_string(v.input.size()) + " bytes)");
        EXPECT_EQ(sha256_hex(v.input), v.digest);
        Sha256 pieces;
        std::size_t at = 0;
        for (std::size_t step = 1; at < v.input.size(); step = step * 3 % 97 + 1) {
            pieces.update(std::string_view(v.input).substr(at, step));
            at += step;
        }
        EXPECT_EQ(pieces.finish_hex(), v.digest);
        // A finished digest starts again empty.
        EXPECT_EQ(pieces.finish_hex(), vectors()[0].digest);
    }
}

}  // namespace
}  // namespace vtl::core
