// The two encoders side by side: whatever the data, both must write level 6
// streams that decode back to it.
#include "codec_differential.h"

#include <gtest/gtest.h>

#include "fixtures.h"

namespace {

TEST(CodecDifferential, BothEncodersWriteStreamsThatDecodeBack) {
  const std::vector<Bytes> samples = {
      Bytes{},
      bytes_of("creature"),
      Bytes(std::size_t{1} << 20, 0),
      random_bytes(100000),
      creature_payload({.bytes_before = 40000, .bytes_after = 30000}),
      concat({random_bytes(70000), Bytes(70000, 0x1A), random_bytes(70000)}),
  };
  for (const Bytes& data : samples) {
    EXPECT_EQ(encoding_difference(data), std::nullopt) << data.size() << " bytes";
  }
}

TEST(CodecDifferential, HoldsForEveryInputThatEverFailed) {
  for (const auto& [name, input] : regression_inputs("codec_differential")) {
    EXPECT_EQ(encoding_difference(input), std::nullopt) << name;
  }
}

}  // namespace
