// UnpackStream against streams from the content packer and from liblzma's own
// "alone" encoder (the one xz --format=lzma uses), with a heap that records
// every block the decoder and the destination take.

#include "resources/packed_stream.h"
#include "tools/contentpack/lzma_pack.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <lzma.h>
#include <map>
#include <random>
#include <vector>

namespace {

// Record of the platform heap as seen by the allocator hooks: every requested size in call order,
// and each block not yet freed with its size, so tests check both what was taken and what leaked.
struct HeapRecord {
    std::vector<size_t> allocations; // sizes, in call order
    std::map<void*, size_t> live;
};
// Shared by both hooks; reset by each test's SetUp and again before each case whose heap use is
// checked.
HeapRecord Heap;

} // namespace

// A zero-byte request still gets a real one-byte block, so it has its own address to key in the
// live map, while the recorded size stays zero.
void* PlatformAllocate(size_t bytes) {
    void* block = std::malloc(bytes == 0 ? 1 : bytes);
    Heap.allocations.push_back(bytes);
    Heap.live[block] = bytes;
    return block;
}

// The block leaves the map before it is freed; a block the map never held leaves the map
// unchanged.
void PlatformFree(void* block) {
    Heap.live.erase(block);
    std::free(block);
}

namespace {

// A packer failure is a non-fatal expectation carrying the packer's message; the stream it left is
// still returned.
std::vector<uint8_t> Pack(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> stream;
    std::string error;
    EXPECT_TRUE(PackBytes(data, &stream, &error)) << error;
    return stream;
}

// An LZMA alone stream as xz --format=lzma writes it: size not stated, end mark.
std::vector<uint8_t> EncodeAlone(const std::vector<uint8_t>& data, uint32_t lc, uint32_t lp, uint32_t pb,
                                 uint32_t dictionary) {
    // Preset 6 with only the literal context, literal position and position bits and the
    // dictionary overridden, so the models differ from one another in just those fields.
    lzma_options_lzma options{};
    lzma_lzma_preset(&options, 6);
    options.lc = lc;
    options.lp = lp;
    options.pb = pb;
    options.dict_size = dictionary;
    lzma_stream encoder = LZMA_STREAM_INIT;
    EXPECT_EQ(lzma_alone_encoder(&encoder, &options), LZMA_OK);
    // One and a half times the input plus 1024 bytes leaves room even for noise, so the single
    // LZMA_FINISH call can reach the stream end; the vector is then cut to what was written.
    std::vector<uint8_t> out(data.size() + data.size() / 2 + 1024);
    encoder.next_in = data.data();
    encoder.avail_in = data.size();
    encoder.next_out = out.data();
    encoder.avail_out = out.size();
    EXPECT_EQ(lzma_code(&encoder, LZMA_FINISH), LZMA_STREAM_END);
    out.resize(encoder.total_out);
    lzma_end(&encoder);
    return out;
}

// What liblzma decodes from an alone stream.
std::vector<uint8_t> ReferenceDecode(const std::vector<uint8_t>& stream, size_t expectedSize) {
    lzma_stream decoder = LZMA_STREAM_INIT;
    // No memory limit, so even the 16 MiB dictionary model decodes.
    EXPECT_EQ(lzma_alone_decoder(&decoder, UINT64_MAX), LZMA_OK);
    // The 64 spare bytes let a reference that decodes too much show up as a longer result in the
    // comparison with the data.
    std::vector<uint8_t> out(expectedSize + 64);
    decoder.next_in = stream.data();
    decoder.avail_in = stream.size();
    decoder.next_out = out.data();
    decoder.avail_out = out.size();
    EXPECT_EQ(lzma_code(&decoder, LZMA_FINISH), LZMA_STREAM_END);
    out.resize(decoder.total_out);
    lzma_end(&decoder);
    return out;
}

// The unpacked size sits at offsets 5 to 12, least significant byte first; for example 60000 is
// 0xEA60, written as 0x60, 0xEA and six zeros.
void SetUnpackedSize(std::vector<uint8_t>* stream, uint64_t size) {
    for (int i = 0; i < 8; ++i) {
        (*stream)[5 + i] = static_cast<uint8_t>(size >> (8 * i));
    }
}

// Offsets 1 to 4 hold the dictionary size, least significant byte first.
void SetDictionarySize(std::vector<uint8_t>* stream, uint32_t size) {
    for (int i = 0; i < 4; ++i) {
        (*stream)[1 + i] = static_cast<uint8_t>(size >> (8 * i));
    }
}

// Text-like data: compressible, with matches near and far.
std::vector<uint8_t> Sample(size_t bytes, uint32_t seed) {
    std::mt19937 random(seed);
    static const char* const Words[] = {"render ", "target ", "stream ", "mip ",
                                        "level ",  "\n",      "cube ",   "42 "};
    std::vector<uint8_t> out;
    // Whole words are appended until the size is reached, about one in seven followed by a random
    // byte to vary the matches; the last word is then cut at the size.
    while (out.size() < bytes) {
        const char* word = Words[random() % 8];
        out.insert(out.end(), word, word + std::strlen(word));
        if (random() % 7 == 0) {
            out.push_back(static_cast<uint8_t>(random()));
        }
    }
    out.resize(bytes);
    return out;
}

// Uniform random bytes, which LZMA cannot shrink; a fixed seed makes every run give the same data.
std::vector<uint8_t> Noise(size_t bytes, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> out(bytes);
    for (uint8_t& b : out) {
        b = static_cast<uint8_t>(random());
    }
    return out;
}

// A destination block of exactly `bytes`, prefilled, so that the address
// sanitizer sees any write past it and the test sees what was left alone.
std::vector<uint8_t>* Guarded(std::vector<std::vector<uint8_t>>& keep, size_t bytes, uint8_t fill) {
    // The block lives in keep, which outlasts the case.
    keep.emplace_back(bytes, fill);
    return &keep.back();
}

class UnpackStreamTest : public ::testing::Test {
  protected:
    // Every test starts with an empty record, so allocations made by earlier tests never count.
    void SetUp() override { Heap = HeapRecord{}; }
};

TEST_F(UnpackStreamTest, TwentyByteStreamDecodesToFourBytes) {
    // A 1 x 1 white RGBA8 image as the content packer writes it.
    const uint8_t stream[20] = {0x5d, 0x00, 0x80, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00,
                                0x00, 0x00, 0x00, 0x00, 0x7f, 0xe8, 0x7c, 0x00, 0x00, 0x00};
    uint8_t pixel[4] = {0, 0, 0, 0};
    void* destination = pixel;
    // The destination is the caller's, so it must come back as the same pointer with all four
    // bytes written.
    const UnpackReport report = UnpackStreamReporting(stream, sizeof stream, &destination, 4);
    EXPECT_EQ(report.status, UnpackStatus::Complete);
    EXPECT_EQ(report.written, 4u);
    EXPECT_EQ(destination, pixel);
    for (uint8_t b : pixel) {
        EXPECT_EQ(b, 0xFF);
    }
    // The packer must produce this exact stream for the same pixel, so packer and decoder agree
    // byte for byte.
    EXPECT_EQ(Pack({0xFF, 0xFF, 0xFF, 0xFF}), std::vector<uint8_t>(stream, stream + 20));
}

TEST_F(UnpackStreamTest, PackerStreamsRoundTrip) {
    const struct {
        const char* what;
        std::vector<uint8_t> data;
    } cases[] = {
        {"empty", {}},
        {"one byte", {0x42}},
        {"text smaller than the window", Sample(20000, 1)},
        {"text several windows long", Sample(300000, 2)},
        {"noise wider than the window", Noise(70000, 3)},
        {"a megabyte of zeros", std::vector<uint8_t>(1 << 20, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> stream = Pack(c.data);
        // The header must carry the packer's fixed properties byte and dictionary size and the
        // exact unpacked size, 0 for the empty case.
        ASSERT_GE(stream.size(), PackedStreamHeaderSize);
        EXPECT_EQ(stream[0], ContentStreamProperties);
        EXPECT_EQ(PackedStreamDictionarySize(stream.data()), ContentDictionarySize);
        EXPECT_EQ(PackedStreamUnpackedSize(stream.data()), c.data.size());

        // Sixteen bytes of 0xAB past the data catch any write beyond the stated size.
        std::vector<uint8_t> out(c.data.size() + 16, 0xAB);
        void* destination = out.data();
        const UnpackReport report = UnpackStreamReporting(stream.data(), static_cast<uint32_t>(stream.size()),
                                                          &destination, c.data.size());
        EXPECT_EQ(report.status, UnpackStatus::Complete);
        EXPECT_EQ(report.written, c.data.size());
        EXPECT_TRUE(std::equal(c.data.begin(), c.data.end(), out.begin()));
        EXPECT_TRUE(std::all_of(out.end() - 16, out.end(), [](uint8_t b) { return b == 0xAB; }));
    }
}

TEST_F(UnpackStreamTest, GivenBufferAllocatesNothingThatOutlivesTheCall) {
    const std::vector<uint8_t> data = Sample(50000, 4);
    const std::vector<uint8_t> stream = Pack(data);
    std::vector<uint8_t> out(data.size());
    void* destination = out.data();
    UnpackStream(stream.data(), static_cast<uint32_t>(stream.size()), &destination, data.size());
    EXPECT_EQ(destination, out.data());
    EXPECT_EQ(out, data);
    EXPECT_TRUE(Heap.live.empty()) << "decoder memory not released";
    // Only the decoder's probability tables were taken: the destination is its
    // window, so no window of its own and no staging copy of the output.
    ASSERT_EQ(Heap.allocations.size(), 1u);
    // The one allocation is smaller than the dictionary size, so no window of that size was taken.
    EXPECT_LT(Heap.allocations.front(), ContentDictionarySize);
}

TEST_F(UnpackStreamTest, NullDestinationGetsExactlyTheCallersOutputSize) {
    const std::vector<uint8_t> data = Sample(10000, 5);
    const std::vector<uint8_t> stream = Pack(data);
    // 12345 exceeds the 10000 bytes the stream states, to show the block follows the caller's
    // size; only the 10000 decoded bytes are compared.
    for (const uint64_t outputSize : {uint64_t{10000}, uint64_t{12345}}) {
        SCOPED_TRACE(outputSize);
        Heap = HeapRecord{};
        void* destination = nullptr;
        UnpackStream(stream.data(), static_cast<uint32_t>(stream.size()), &destination, outputSize);
        ASSERT_NE(destination, nullptr);
        ASSERT_EQ(Heap.live.size(), 1u);
        EXPECT_EQ(Heap.live.begin()->first, destination);
        EXPECT_EQ(Heap.live.begin()->second, outputSize);
        // The first allocation recorded must be the destination block, ahead of the decoder's
        // tables.
        EXPECT_EQ(Heap.allocations.front(), outputSize) << "the destination comes before the decoder";
        EXPECT_EQ(std::memcmp(destination, data.data(), data.size()), 0);
        PlatformFree(destination);
    }
}

TEST_F(UnpackStreamTest, TruncatedDataDecodesWhatItCanAndLeavesTheRest) {
    const std::vector<uint8_t> data = Sample(40000, 6);
    const std::vector<uint8_t> stream = Pack(data);
    // 13 bytes is the header alone and 14 one byte past it; half the stream and all but its last
    // byte cut into the compressed body.
    for (const size_t kept : {size_t{13}, size_t{14}, stream.size() / 2, stream.size() - 1}) {
        SCOPED_TRACE(kept);
        Heap = HeapRecord{};
        std::vector<uint8_t> out(data.size(), 0xAB);
        void* destination = out.data();
        const UnpackReport report =
            UnpackStreamReporting(stream.data(), static_cast<uint32_t>(kept), &destination, data.size());
        EXPECT_EQ(report.status, UnpackStatus::Truncated);
        EXPECT_LT(report.written, data.size());
        // What was decoded must be a correct prefix of the data, and everything past it must still
        // hold the fill.
        EXPECT_TRUE(
            std::equal(out.begin(), out.begin() + static_cast<ptrdiff_t>(report.written), data.begin()));
        EXPECT_TRUE(std::all_of(out.begin() + static_cast<ptrdiff_t>(report.written), out.end(),
                                [](uint8_t b) { return b == 0xAB; }));
        EXPECT_TRUE(Heap.live.empty());
    }
}

TEST_F(UnpackStreamTest, InvalidPropertiesAreRefusedWithoutStartingTheDecoder) {
    std::vector<uint8_t> stream = Pack(Sample(1000, 7));
    std::vector<std::vector<uint8_t>> keep;
    // The properties byte is (pb * 5 + lp) * 9 + lc with pb and lp at most 4 and lc at most 8, so
    // 224 is the largest valid value and 225, 226 and 255 all lie past it.
    for (const uint8_t properties : {uint8_t{225}, uint8_t{226}, uint8_t{255}}) {
        SCOPED_TRACE(static_cast<int>(properties));
        stream[0] = properties;
        Heap = HeapRecord{};
        std::vector<uint8_t>* given = Guarded(keep, 1000, 0xAB);
        void* destination = given->data();
        const UnpackReport report =
            UnpackStreamReporting(stream.data(), static_cast<uint32_t>(stream.size()), &destination, 1000);
        EXPECT_EQ(report.status, UnpackStatus::Refused);
        EXPECT_EQ(report.written, 0u);
        // An empty record shows the refusal came before any decoder state was allocated.
        EXPECT_TRUE(Heap.allocations.empty()) << "a decoder state was created";
        EXPECT_TRUE(std::all_of(given->begin(), given->end(), [](uint8_t b) { return b == 0xAB; }));

        // A null destination is still allocated, so the caller's record is complete.
        destination = nullptr;
        UnpackStream(stream.data(), static_cast<uint32_t>(stream.size()), &destination, 1000);
        ASSERT_NE(destination, nullptr);
        // The only allocation is the requested 1000-byte destination.
        EXPECT_EQ(Heap.allocations, std::vector<size_t>{1000});
        PlatformFree(destination);
    }
}

TEST_F(UnpackStreamTest, HeaderShorterThanThirteenBytesIsRefused) {
    const std::vector<uint8_t> stream = Pack(Sample(100, 8));
    // Every size is below the 13-byte header, 0 included; the bytes given are never written.
    for (const uint32_t packedSize : {0u, 5u, 12u}) {
        SCOPED_TRACE(packedSize);
        Heap = HeapRecord{};
        uint8_t out[100];
        std::memset(out, 0xAB, sizeof out);
        void* destination = out;
        const UnpackReport report =
            UnpackStreamReporting(stream.data(), packedSize, &destination, sizeof out);
        EXPECT_EQ(report.status, UnpackStatus::Refused);
        EXPECT_TRUE(Heap.allocations.empty());
        EXPECT_TRUE(std::all_of(out, out + 100, [](uint8_t b) { return b == 0xAB; }));
    }
}

TEST_F(UnpackStreamTest, StatedSizeBeyondTheCapacityIsCutToIt) {
    const std::vector<uint8_t> data = Sample(60000, 9);
    const std::vector<uint8_t> packed = Pack(data);
    // End-marked with the size unstated; the copy then states 1 << 30 bytes, though the end mark
    // still follows the 60000 real ones.
    const std::vector<uint8_t> endMarked = EncodeAlone(data, 3, 0, 2, 1 << 16);
    std::vector<uint8_t> endMarkedStated = endMarked;
    SetUnpackedSize(&endMarkedStated, 1u << 30);
    const struct {
        const char* what;
        const std::vector<uint8_t>& stream;
        uint64_t capacity;
        uint64_t expectWritten;
    } cases[] = {
        {"stated size larger than the capacity", packed, 1000, 1000},
        {"capacity of one byte", packed, 1, 1},
        {"size not stated, more data than capacity", endMarked, 4097, 4097},
        {"size not stated, the whole stream fits", endMarked, 70000, data.size()},
        {"end mark long before a huge stated size", endMarkedStated, 65000, data.size()},
    };
    // Every case expects LargerThanRoom, including the two where all 60000 bytes fit and are
    // written; in the others the capacity is exactly what gets written.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::vector<uint8_t>> keep;
        std::vector<uint8_t>* given = Guarded(keep, c.capacity, 0xAB);
        void* destination = given->data();
        const UnpackReport report = UnpackStreamReporting(
            c.stream.data(), static_cast<uint32_t>(c.stream.size()), &destination, c.capacity);
        EXPECT_EQ(report.status, UnpackStatus::LargerThanRoom);
        EXPECT_EQ(report.written, c.expectWritten);
        EXPECT_TRUE(std::equal(given->begin(), given->begin() + static_cast<ptrdiff_t>(c.expectWritten),
                               data.begin()));

        // Into a fresh block of exactly the capacity, as the tables have it.
        Heap = HeapRecord{};
        destination = nullptr;
        // The same stream through the allocating path, into a block of exactly the capacity, which
        // is then freed with nothing left live.
        UnpackStream(c.stream.data(), static_cast<uint32_t>(c.stream.size()), &destination, c.capacity);
        EXPECT_EQ(std::memcmp(destination, data.data(), c.expectWritten), 0);
        PlatformFree(destination);
        EXPECT_TRUE(Heap.live.empty());
    }
}

TEST_F(UnpackStreamTest, HugeStatedDictionaryReservesNoMoreThanTheOutputNeeds) {
    const std::vector<uint8_t> data = Sample(100000, 10);
    std::vector<uint8_t> stream = Pack(data);
    // The header now claims a 4 GiB dictionary while the data stays 100000 bytes.
    SetDictionarySize(&stream, 0xFFFFFFFFu);
    std::vector<uint8_t> out(data.size());
    void* destination = out.data();
    const UnpackReport report =
        UnpackStreamReporting(stream.data(), static_cast<uint32_t>(stream.size()), &destination, data.size());
    EXPECT_EQ(report.status, UnpackStatus::Complete);
    EXPECT_EQ(out, data);
    // Every allocation must stay within the output size plus 64 KiB, so the claimed dictionary
    // never sets what is reserved.
    for (size_t size : Heap.allocations) {
        EXPECT_LE(size, data.size() + 65536);
    }
}

TEST_F(UnpackStreamTest, CorruptDataNeverWritesPastTheDestination) {
    const std::vector<uint8_t> data = Sample(30000, 11);
    const std::vector<uint8_t> stream = Pack(data);
    std::mt19937 random(12);
    int corrupt = 0;
    for (int round = 0; round < 200; ++round) {
        std::vector<uint8_t> damaged = stream;
        // Only bytes of the compressed body are picked, keeping the header valid, and XOR with 1
        // to 255 always changes the byte.
        const size_t at = PackedStreamHeaderSize + random() % (damaged.size() - PackedStreamHeaderSize);
        damaged[at] ^= static_cast<uint8_t>(1 + random() % 255);
        std::vector<std::vector<uint8_t>> keep;
        std::vector<uint8_t>* given = Guarded(keep, data.size(), 0xAB);
        void* destination = given->data();
        Heap = HeapRecord{};
        const UnpackReport report = UnpackStreamReporting(
            damaged.data(), static_cast<uint32_t>(damaged.size()), &destination, data.size());
        // Whatever the damage, the report never claims more than the destination holds.
        ASSERT_LE(report.written, data.size());
        // The decoder works in the destination itself: nothing beyond what it
        // reports written may change.
        EXPECT_TRUE(std::all_of(given->begin() + static_cast<ptrdiff_t>(report.written), given->end(),
                                [](uint8_t b) { return b == 0xAB; }));
        EXPECT_TRUE(Heap.live.empty());
        // A flip may decode to wrong data or stop with another status; at least one of the 200
        // must be reported Corrupt.
        corrupt += report.status == UnpackStatus::Corrupt ? 1 : 0;
    }
    EXPECT_GT(corrupt, 0) << "no flipped byte was ever detected";

    // Pure garbage behind a valid header.
    std::vector<uint8_t> garbage = Noise(5000, 13);
    // The valid packed header over the noise leaves only the body as garbage.
    std::copy(stream.begin(), stream.begin() + PackedStreamHeaderSize, garbage.begin());
    std::vector<uint8_t> out(data.size());
    void* destination = out.data();
    const UnpackReport report = UnpackStreamReporting(garbage.data(), static_cast<uint32_t>(garbage.size()),
                                                      &destination, data.size());
    // Any status but Complete is accepted here.
    EXPECT_NE(report.status, UnpackStatus::Complete);
    EXPECT_LE(report.written, data.size());
}

TEST_F(UnpackStreamTest, DecodesWhatLiblzmaDecodesForEveryModelAndDictionary) {
    const std::vector<uint8_t> data = Sample(150000, 14);
    const struct {
        uint32_t lc, lp, pb, dictionary;
    } models[] = {
        {3, 0, 2, 32768}, {0, 0, 0, 4096},    {4, 0, 4, 1 << 20}, {0, 4, 0, 65536},
        {2, 2, 1, 4096},  {1, 3, 3, 1 << 17}, {3, 1, 0, 100000},  {0, 2, 4, 1 << 24},
    };
    // The models span lc, lp and pb from 0 to 4 and dictionaries from 4 KiB to 16 MiB, one of them
    // 100000, not a power of two.
    for (const auto& m : models) {
        SCOPED_TRACE(testing::Message()
                     << "lc " << m.lc << " lp " << m.lp << " pb " << m.pb << " dict " << m.dictionary);
        std::vector<uint8_t> stream = EncodeAlone(data, m.lc, m.lp, m.pb, m.dictionary);
        // For lc 3, lp 0, pb 2 this is (2 * 5 + 0) * 9 + 3 = 93.
        EXPECT_EQ(stream[0], (m.pb * 5 + m.lp) * 9 + m.lc);
        // The reference is checked against the data first, so a mismatch later points at
        // UnpackStream and not at the encoder.
        const std::vector<uint8_t> reference = ReferenceDecode(stream, data.size());
        ASSERT_EQ(reference, data);

        // As written: size not stated, decoded into exactly the room it needs.
        std::vector<uint8_t> out(data.size());
        void* destination = out.data();
        UnpackStream(stream.data(), static_cast<uint32_t>(stream.size()), &destination, out.size());
        EXPECT_EQ(out, reference);

        // With the size stated, the end mark right after it completes the stream.
        SetUnpackedSize(&stream, data.size());
        std::fill(out.begin(), out.end(), 0);
        const UnpackReport report = UnpackStreamReporting(stream.data(), static_cast<uint32_t>(stream.size()),
                                                          &destination, out.size());
        EXPECT_EQ(report.status, UnpackStatus::Complete);
        EXPECT_EQ(out, reference);
        // Neither pass may leave a decoder block allocated.
        EXPECT_TRUE(Heap.live.empty());
    }
}

} // namespace
