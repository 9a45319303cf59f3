/*
 * Reads and writes 16-bit PCM WAV files. Both readers go through findSamples, which walks the
 * chunks using a read callback: parseWav gives it bytes in memory, readWavInfo seeks in the open
 * file. They therefore accept and refuse the same layouts, and differ only in whether the samples
 * are fetched. Numbers are put together byte by byte, so the result does not depend on the
 * machine's byte order.
 */
#include "engine/audio/wav_file.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace eng {

namespace {

// The lowest byte comes first: 44 AC 00 00 in hex is 44100. The top byte is made unsigned before
// the shift, because a value of 128 or more would not fit an int.
uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

// The checks on a file's format chunk once its data chunk is reached; "" when it can be read.
std::string layoutProblem(int format, int bits, int channels, int rate) {
    // Format 1 is plain PCM. Files with the extensible format tag are refused even when their
    // samples are 16-bit PCM.
    if (format != 1 || bits != 16)
        return "only 16-bit PCM is supported (format " + std::to_string(format) + ", " + std::to_string(bits) + " bits)";
    // These limits also guarantee at least one channel, which the callers rely on when they divide
    // by the channel count.
    if (channels < 1 || channels > 2 || rate < 1000 || rate > 192000)
        return "unsupported layout: " + std::to_string(channels) + " channels at " + std::to_string(rate) + " Hz";
    return "";
}

// Where the samples of a WAV file of `n` bytes lie, found by walking its chunks; `read(offset,
// out, count)` fetches bytes (false when it cannot). Returns "" or why the file cannot be used.
template <class Read>
std::string findSamples(size_t n, Read read, WavData& layout, size_t& dataAt, size_t& dataBytes) {
    // The size stated in bytes 4 to 7 is ignored; the real length n bounds the walk.
    uint8_t riff[12];
    if (n < 12 || !read(0, riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
        return "not a RIFF/WAVE file";
    int rate = 0, channels = 0, bits = 0, format = 0;
    bool haveFmt = false;
    // Chunks follow one another, each padded to an even size.
    for (size_t pos = 12; pos + 8 <= n;) {
        uint8_t h[8];
        if (!read(pos, h, 8)) return "cannot be read";
        const uint32_t size = le32(h + 4);
        const size_t body = pos + 8;
        // The loop condition keeps body at or below n, so the subtraction cannot wrap, while body
        // + size could where size_t has 32 bits.
        if (size > n - body) return "a chunk runs past the end of the file";
        if (std::memcmp(h, "fmt ", 4) == 0) {
            // Longer format chunks are fine: the first 16 bytes are used and the rest is stepped
            // over by the chunk's size.
            if (size < 16) return "the format chunk is too short";
            uint8_t f[16];
            if (!read(body, f, 16)) return "cannot be read";
            format = le16(f);
            channels = le16(f + 2);
            // A rate too large for an int turns negative here and is then refused by the lower
            // limit in layoutProblem.
            rate = static_cast<int>(le32(f + 4));
            bits = le16(f + 14);
            haveFmt = true;
        } else if (std::memcmp(h, "data", 4) == 0) {
            if (!haveFmt) return "the data chunk comes before the format chunk";
            if (std::string why = layoutProblem(format, bits, channels, rate); !why.empty()) return why;
            // The results are written only once every check has passed, and the first data chunk
            // ends the walk, whatever follows it.
            layout = {};
            layout.sampleRate = rate;
            layout.channels = channels;
            dataAt = body;
            dataBytes = size;
            return "";
        }
        // A chunk of 5 bytes at position 12 has its body at 20, so the next starts at 26, after
        // one pad byte. Unknown chunks are skipped this way.
        pos = body + size + (size & 1);
    }
    return haveFmt ? "no data chunk" : "no format chunk";
}

}  // namespace

bool parseWav(const std::vector<uint8_t>& bytes, WavData& out, std::string& error) {
    auto read = [&](size_t at, uint8_t* to, size_t count) {
        // Written as a subtraction so that a large count cannot overflow the sum and pass.
        if (at > bytes.size() || count > bytes.size() - at) return false;
        std::memcpy(to, bytes.data() + at, count);
        return true;
    };
    // Parsed into a local, so `out` keeps its old contents on failure.
    WavData d;
    size_t at = 0, size = 0;
    if (std::string why = findSamples(bytes.size(), read, d, at, size); !why.empty()) {
        error = why;
        return false;
    }
    // Drops an incomplete last frame: 10 bytes of stereo are 5 samples, of which 4 (2 frames) are
    // kept.
    const size_t count = size / 2 / static_cast<size_t>(d.channels) * static_cast<size_t>(d.channels);
    d.samples.resize(count);
    for (size_t i = 0; i < count; ++i) d.samples[i] = static_cast<int16_t>(le16(bytes.data() + at + 2 * i));
    out = std::move(d);
    return true;
}

bool readWav(const std::filesystem::path& file, WavData& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open " + file.string();
        return false;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!parseWav(bytes, out, error)) {
        error = file.string() + ": " + error;
        return false;
    }
    return true;
}

bool readWavInfo(const std::filesystem::path& file, WavData& layout, size_t& frames, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    std::error_code ec;
    // The error_code form does not throw, so a missing file ends in the same message as one that
    // cannot be opened.
    const auto fileSize = std::filesystem::file_size(file, ec);
    if (!in || ec) {
        error = "cannot open " + file.string();
        return false;
    }
    auto read = [&](size_t at, uint8_t* to, size_t count) {
        // Each read seeks first, so the large sample data is never passed through. A failed read
        // leaves the stream failed, which is harmless since findSamples stops there.
        in.seekg(static_cast<std::streamoff>(at));
        return static_cast<bool>(in.read(reinterpret_cast<char*>(to), static_cast<std::streamsize>(count)));
    };
    size_t at = 0, size = 0;
    if (std::string why = findSamples(static_cast<size_t>(fileSize), read, layout, at, size); !why.empty()) {
        error = file.string() + ": " + why;
        return false;
    }
    // Rounds down as parseWav does: 10 bytes of stereo count as 2 frames.
    frames = size / 2 / static_cast<size_t>(layout.channels);
    return true;
}

bool writeWav(const std::filesystem::path& file, const WavData& data, std::string& error) {
    if (data.channels < 1 || data.sampleRate < 1) {
        error = "nothing to write: no channels or sample rate";
        return false;
    }
    const uint32_t dataBytes = static_cast<uint32_t>(data.samples.size() * 2);
    std::vector<uint8_t> b;
    b.reserve(44 + dataBytes);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8 leading bytes, so the header adds 36 and not 44. Four
    // samples make 8 data bytes, a size field of 44 and a file of 52 bytes.
    put32(b, 36 + dataBytes);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(b, 16);
    put16(b, 1);  // PCM
    put16(b, static_cast<uint16_t>(data.channels));
    put32(b, static_cast<uint32_t>(data.sampleRate));
    put32(b, static_cast<uint32_t>(data.sampleRate * data.channels * 2));  // bytes per second
    put16(b, static_cast<uint16_t>(data.channels * 2));                    // bytes per frame
    put16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put32(b, dataBytes);
    for (int16_t s : data.samples) put16(b, static_cast<uint16_t>(s));
    // Opening truncates an existing file, so this comes after the argument check and after all
    // bytes are built.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    if (!out) {
        error = "writing " + file.string() + " failed";
        return false;
    }
    return true;
}

}  // namespace eng
