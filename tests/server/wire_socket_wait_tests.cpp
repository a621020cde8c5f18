/*
 * Tests poll_awake, which waits on pollfds like poll. It first looks for readiness for awakeNs
 * nanoseconds, then sleeps out the rest of the timeout. The parameterised cases check that its
 * return value and revents match poll's on a Unix socket pair. The second test writes only after
 * the awake look has ended.
 */
#include "wire/socket_wait.h"

#include <chrono>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// A connected pair: what is written to `far` is read on `near`.
struct SocketPair {
    // Both descriptors stay -1 if socketpair fails, and the tests assert near >= 0 before use.
    int near = -1;
    int far = -1;
    SocketPair()
    {
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) == 0) {
            near = fds[0];
            far = fds[1];
        }
    }
    ~SocketPair()
    {
        for (const int fd : {near, far}) {
            if (fd >= 0)
                ::close(fd);
        }
    }
    // far is set to -1 so the destructor does not close it a second time.
    void closeFar()
    {
        ::close(far);
        far = -1;
    }
};

enum class Peer { Silent, Wrote, Closed };

struct WaitCase {
    const char *name;
    Peer peer;
    int timeoutMs;
    // How long, in nanoseconds, poll_awake looks before it sleeps.
    qint64 awakeNs;
    int ready; // what poll would return
};

// Lets gtest print a case by its name.
void PrintTo(const WaitCase &c, std::ostream *out)
{
    *out << c.name;
}

class PollAwake : public testing::TestWithParam<WaitCase> {};

TEST_P(PollAwake, TellsWhatPollTells)
{
    const WaitCase &c = GetParam();
    SocketPair pair;
    ASSERT_GE(pair.near, 0);
    if (c.peer == Peer::Wrote) {
        ASSERT_EQ(::write(pair.far, "x", 1), 1);
    }
    if (c.peer == Peer::Closed)
        pair.closeFar();
    pollfd look{pair.near, POLLIN, 0};
    EXPECT_EQ(wire::poll_awake(&look, 1, c.timeoutMs, c.awakeNs), c.ready);
    // A closed peer counts as readable, so the PeerClosed case expects 1 with POLLIN set.
    EXPECT_EQ((look.revents & POLLIN) != 0, c.ready > 0);
}

// The case names become the test names.
INSTANTIATE_TEST_SUITE_P(Cases, PollAwake,
                         testing::Values(WaitCase{"BytesWaiting", Peer::Wrote, 0, 50'000, 1},
                                         WaitCase{"BytesWaitingNoLook", Peer::Wrote, 0, 0, 1},
                                         WaitCase{"PeerClosed", Peer::Closed, 0, 50'000, 1},
                                         WaitCase{"NothingWithinTheLook", Peer::Silent, 0, 50'000, 0},
                                         WaitCase{"NothingWithinLookAndTimeout", Peer::Silent, 20, 50'000, 0}),
                         [](const testing::TestParamInfo<WaitCase> &info) { return std::string(info.param.name); });

// Past the awake look it still waits, asleep, for the rest of the timeout.
TEST(PollAwakeSleep, BytesAfterTheLookAreStillSeen)
{
    SocketPair pair;
    ASSERT_GE(pair.near, 0);
    // The write comes 20 ms in, long after the 50 µs look and well within the 10 s timeout.
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        (void)::write(pair.far, "x", 1);
    });
    pollfd look{pair.near, POLLIN, 0};
    const int ready = wire::poll_awake(&look, 1, 10'000, 50'000);
    // Joining before the checks keeps the pair alive for as long as the thread uses it.
    writer.join();
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(look.revents & POLLIN);
}

} // namespace
