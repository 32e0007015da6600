#include <gtest/gtest.h>

#include "platform/app/VersionOrder.h"

using namespace quillet;

namespace {

struct Case {
    const char* a;
    const char* b;
    int expected;
};

// The texts the update engine compares: the feed's versions with the running
// one, and /etc/debian_version with a release's minimum. The release notes'
// own cases are in the changelog's tests.
TEST(VersionOrder, ReleaseAndDebianVersions) {
    for (const Case& c : {Case{"0.2.0", "0.1.0", 1}, Case{"0.1.0", "0.1.0", 0}, Case{"0.1.0", "0.1", 0},
                          Case{"0.10.0", "0.9.9", 1}, Case{"1.0.0-rc.2", "1.0.0", -1}, Case{"1.0.0-rc.10", "1.0.0-rc.9", 1},
                          Case{"12.5\n", "12", 1}, Case{"11.9", "12", -1}, Case{"12.10", "12.9", 1},
                          Case{"12.0", "12", 0}}) {
        const QString a = QString::fromUtf8(c.a);
        const QString b = QString::fromUtf8(c.b);
        EXPECT_EQ(compareVersions(a, b), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(compareVersions(b, a), -c.expected) << c.b << " vs " << c.a;
    }
}

}  // namespace
