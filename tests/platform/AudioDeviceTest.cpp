// The sound device on SDL's silent driver: channels of one clip played at one pitch share one
// resampled copy, and a copy goes when no channel last played at its pitch. A device opened on a
// worker: what is played before it opens waits for it, is never lost, and no frame waits.
#include "platform/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace {

class AudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        device = std::make_unique<AudioDevice>(false);
        if (!device->hasDevice()) GTEST_SKIP() << "SDL's dummy audio driver did not open";
    }
    // A clip of a tenth of a second, filled.
    ClipId clip() {
        const ClipId c = device->addClip();
        device->fill(c, std::vector<float>(AudioDevice::sampleRate / 10, 0.25f));
        return c;
    }
    ChannelId channelAt(ClipId c, float pitch) {
        const ChannelId ch = device->addChannel(c);
        device->setPitch(ch, pitch);
        return ch;
    }
    std::unique_ptr<AudioDevice> device;
};

TEST_F(AudioDeviceTest, channelsAtOnePitchShareOneCopyOfTheClip) {
    const ClipId drum = clip();
    const std::size_t plain = device->sampleBytes();
    ASSERT_GT(plain, 0u);

    std::vector<ChannelId> fast;
    for (int i = 0; i < 4; ++i) fast.push_back(channelAt(drum, 1.5f));
    device->play(fast[0]);
    const std::size_t oneCopy = device->sampleBytes();
    EXPECT_GT(oneCopy, plain) << "pitch 1.5 needs its own copy";
    for (ChannelId ch : fast) device->play(ch);
    device->play(fast[0]);
    EXPECT_EQ(device->sampleBytes(), oneCopy) << "four channels at 1.5, played again and again: still one copy";

    const ChannelId slow = channelAt(drum, 0.5f);
    device->play(slow);
    EXPECT_GT(device->sampleBytes(), oneCopy) << "a second pitch, a second copy";
    const ChannelId plainChannel = channelAt(drum, 1.0f);
    device->play(plainChannel);
    const std::size_t twoCopies = device->sampleBytes();

    // Another clip's channels at the same pitch have copies of their own clip.
    const ClipId bell = clip();
    const std::size_t withBell = device->sampleBytes();
    device->play(channelAt(bell, 1.5f));
    EXPECT_GT(device->sampleBytes(), withBell);
    EXPECT_EQ(withBell - twoCopies, plain) << "the second clip holds only itself";
}

TEST_F(AudioDeviceTest, aClipHoldsOnlyWhatItPlays) {
    // The conversion from mono floats passes through a buffer twice the clip's final size.
    const long frames = AudioDevice::sampleRate / 10;
    clip();
    int rate = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_NE(Mix_QuerySpec(&rate, &format, &channels), 0);
    const std::size_t played = std::size_t(frames) * std::size_t(channels) * (SDL_AUDIO_BITSIZE(format) / 8) *
                               std::size_t(rate) / AudioDevice::sampleRate;
    EXPECT_EQ(device->sampleBytes(), played);
}

TEST(AudioDeviceConversion, oneDirectPassGivesWhatSdlConvertsTo) {
    std::vector<float> mono = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 1.5f, -3.0f, 0.99999f, -0.00001f, 0.123456f};
    for (int i = 0; i < 100; ++i) mono.push_back(std::sin(float(i) * 0.37f) * 1.2f);  // both of SDL's paths
    for (const int channels : {1, 2}) {
        SDL_AudioCVT cvt;
        ASSERT_GE(SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, AudioDevice::sampleRate, AUDIO_S16SYS, Uint8(channels),
                                    AudioDevice::sampleRate),
                  0);
        std::vector<std::uint8_t> buffer(mono.size() * sizeof(float) * std::size_t(std::max(1, cvt.len_mult)));
        std::memcpy(buffer.data(), mono.data(), mono.size() * sizeof(float));
        cvt.buf = buffer.data();
        cvt.len = int(mono.size() * sizeof(float));
        ASSERT_EQ(SDL_ConvertAudio(&cvt), 0);
        buffer.resize(std::size_t(cvt.len_cvt));
        const std::vector<std::uint8_t> direct = AudioDevice::toS16(mono, channels);
        ASSERT_EQ(direct.size(), buffer.size()) << channels << " channel(s)";
        EXPECT_EQ(direct.capacity(), direct.size()) << "no room beyond the samples";
        // SDL rounds in its vector path and truncates in its scalar one: one step apart at most.
        for (std::size_t i = 0; i < direct.size() / 2; ++i) {
            Sint16 ours = 0, sdls = 0;
            std::memcpy(&ours, &direct[i * 2], 2);
            std::memcpy(&sdls, &buffer[i * 2], 2);
            EXPECT_LE(std::abs(int(ours) - int(sdls)), 1) << "sample " << i / std::size_t(channels) << ", " << channels;
        }
    }
}

TEST_F(AudioDeviceTest, aCopyGoesWhenNoChannelLastPlayedAtItsPitch) {
    const ClipId drum = clip();
    const std::size_t plain = device->sampleBytes();
    const ChannelId a = channelAt(drum, 1.5f), b = channelAt(drum, 1.5f);
    device->play(a);
    device->play(b);
    const std::size_t oneCopy = device->sampleBytes();

    device->setPitch(a, 1.0f);
    EXPECT_EQ(device->sampleBytes(), oneCopy) << "a new pitch applies at the next play";
    device->play(a);
    EXPECT_EQ(device->sampleBytes(), oneCopy) << "b still plays at 1.5";
    device->removeChannel(b);
    EXPECT_EQ(device->sampleBytes(), plain) << "nothing plays at 1.5 any more";

    // A channel that never played holds no copy, whatever its pitch.
    channelAt(drum, 2.0f);
    EXPECT_EQ(device->sampleBytes(), plain);
}

// An opener held back until the test lets it go, then opening as told.
struct HeldOpener {
    std::promise<bool> release;
    std::shared_future<bool> answer = release.get_future().share();
    std::function<bool()> open() {
        return [answer = answer] { return answer.get() && AudioDevice::openSystemDevice(); };
    }
};

void frames(AudioDevice& device, int count) {
    for (int i = 0; i < count; ++i) device.advance(1.0f / 60);
}

TEST(AudioDeviceOpeningBehind, soundsPlayedBeforeTheDeviceOpensWaitForItAndStart) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    HeldOpener held;
    AudioDevice device(false, AudioDevice::Opening::behind, held.open());
    const ClipId chord = device.addClip(), theme = device.addClip(), later = device.addClip();
    const ChannelId note = device.addChannel(chord), loop = device.addChannel(theme), stopped = device.addChannel(later);
    device.setLooping(loop, true);
    device.fill(chord, std::vector<float>(AudioDevice::sampleRate / 10, 0.25f));
    device.play(note);
    device.play(loop);      // its clip is not made yet either
    device.play(stopped);
    device.stop(stopped);   // stopped while waiting: must stay silent

    const auto begun = std::chrono::steady_clock::now();
    frames(device, 30);  // half a second of frames with the worker held: none may wait for it
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(2));
    EXPECT_TRUE(device.opening());
    EXPECT_FALSE(device.hasDevice());
    EXPECT_FALSE(device.answeredAt());
    EXPECT_TRUE(device.isPlaying(note)) << "a waiting one-shot is playing, not ended by the frames";
    EXPECT_TRUE(device.isPlaying(loop));
    EXPECT_FALSE(device.isPlaying(stopped));
    EXPECT_EQ(device.sampleBytes(), 0u) << "nothing converted before the device's format is known";

    held.release.set_value(true);
    device.waitUntilOpen();
    if (!device.hasDevice()) GTEST_SKIP() << "SDL's dummy audio driver did not open";
    EXPECT_FALSE(device.opening());
    EXPECT_TRUE(device.answeredAt());
    EXPECT_NE(Mix_Playing(int(note)), 0) << "the chord sounds on the mixer once the device is open";
    EXPECT_EQ(device.restarts(note), 1);
    EXPECT_EQ(Mix_Playing(int(loop)), 0) << "the loop still waits for its clip";
    EXPECT_TRUE(device.isPlaying(loop));
    EXPECT_EQ(Mix_Playing(int(stopped)), 0);
    EXPECT_GT(device.sampleBytes(), 0u);

    device.fill(theme, std::vector<float>(AudioDevice::sampleRate, 0.1f));
    EXPECT_NE(Mix_Playing(int(loop)), 0) << "the loop starts when its clip comes";
}

TEST(AudioDeviceOpeningBehind, aFrameTakesTheDeviceWithoutWaitingAndWithNoDeviceSoundsAreTimed) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    struct Case { bool opens; } cases[] = {{true}, {false}};
    for (const Case c : cases) {
        HeldOpener held;
        AudioDevice device(false, AudioDevice::Opening::behind, held.open());
        const ClipId clip = device.addClip();
        const ChannelId ch = device.addChannel(clip);
        device.fill(clip, std::vector<float>(AudioDevice::sampleRate / 10, 0.25f));  // a tenth of a second
        device.play(ch);
        held.release.set_value(c.opens);
        // Frames only look: the device is taken by the first frame after the worker is done.
        for (int i = 0; i < 600 && device.opening(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            device.advance(0);
        }
        ASSERT_FALSE(device.opening()) << c.opens;
        if (c.opens && !device.hasDevice()) GTEST_SKIP() << "SDL's dummy audio driver did not open";
        EXPECT_EQ(device.hasDevice(), c.opens);
        EXPECT_TRUE(device.isPlaying(ch)) << c.opens;
        if (!c.opens) {
            frames(device, 3);
            EXPECT_TRUE(device.isPlaying(ch)) << "timed from the moment it could start";
            frames(device, 6);
            EXPECT_FALSE(device.isPlaying(ch)) << "a tenth of a second later it has ended";
        }
    }
}

TEST(AudioDeviceOpeningBehind, quittingWhileTheDeviceOpensWaitsForTheWorker) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    struct Case { bool opens; } cases[] = {{true}, {false}};
    for (const Case c : cases) {
        HeldOpener held;
        auto device = std::make_unique<AudioDevice>(false, AudioDevice::Opening::behind, held.open());
        device->play(device->addChannel(device->addClip()));
        std::thread late([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            held.release.set_value(c.opens);
        });
        device.reset();  // joins the worker and closes what it opened
        late.join();
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "SDL audio closed again, opened or not: " << c.opens;
    }
}

}  // namespace
