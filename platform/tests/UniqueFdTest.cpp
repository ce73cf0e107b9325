/*
 * Tests platform::UniqueFd, which owns one POSIX file descriptor. Each test opens /dev/null, hands
 * the descriptor over, and uses fcntl to check whether that number is still open after the owner
 * is destroyed, moved from, released, closed or reset. A default-made owner and one given -1 hold
 * nothing.
 */
#include "platform/UniqueFd.h"

#include <fcntl.h>
#include <gtest/gtest.h>

namespace {

bool IsOpen(int fd)
{
    // F_GETFD fails with -1 on a number that names no open descriptor, so this reads openness
    // without changing any flag.
    return ::fcntl(fd, F_GETFD) != -1;
}

int OpenNull()
{
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    // A failed open is recorded but -1 is still returned, so the test goes on and its later checks
    // fail.
    EXPECT_GE(fd, 0);
    return fd;
}

TEST(UniqueFdTest, ClosesWhatItOwnsWhenItGoes)
{
    int fd = -1;
    {
        const platform::UniqueFd owner(OpenNull());
        fd = owner.get();
        EXPECT_TRUE(owner.isValid());
        EXPECT_TRUE(IsOpen(fd));
    }
    EXPECT_FALSE(IsOpen(fd));
    EXPECT_FALSE(platform::UniqueFd().isValid());
    EXPECT_FALSE(platform::UniqueFd(-1).isValid());
}

TEST(UniqueFdTest, AMoveHandsOverTheDescriptorAndClosesTheOneReplaced)
{
    platform::UniqueFd first(OpenNull());
    platform::UniqueFd second(OpenNull());
    const int kept = first.get();
    const int replaced = second.get();

    second = std::move(first);
    EXPECT_FALSE(first.isValid());
    EXPECT_EQ(second.get(), kept);
    EXPECT_FALSE(IsOpen(replaced));

    const platform::UniqueFd third(std::move(second));
    EXPECT_FALSE(second.isValid());
    EXPECT_EQ(third.get(), kept);
    EXPECT_TRUE(IsOpen(kept));
}

TEST(UniqueFdTest, ReleaseGivesUpOwnershipWithoutClosing)
{
    int fd = -1;
    {
        platform::UniqueFd owner(OpenNull());
        fd = owner.release();
        EXPECT_FALSE(owner.isValid());
    }
    EXPECT_TRUE(IsOpen(fd));
    ::close(fd);
}

TEST(UniqueFdTest, CloseAndResetLeaveNothingHeld)
{
    platform::UniqueFd owner(OpenNull());
    const int fd = owner.get();
    EXPECT_TRUE(owner.close());
    EXPECT_FALSE(owner.isValid());
    EXPECT_FALSE(IsOpen(fd));
    // Nothing held: nothing to fail.
    EXPECT_TRUE(owner.close());

    platform::UniqueFd other(OpenNull());
    const int before = other.get();
    other.reset();
    EXPECT_FALSE(other.isValid());
    EXPECT_FALSE(IsOpen(before));
}

} // namespace
