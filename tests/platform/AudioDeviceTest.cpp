// The sound device on SDL's silent driver: channels of one clip played at one pitch share one
// resampled copy, and a copy goes when no channel last played at its pitch.
#include "platform/AudioDevice.h"

#include <gtest/gtest.h>

#include <cstdlib>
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

}  // namespace
