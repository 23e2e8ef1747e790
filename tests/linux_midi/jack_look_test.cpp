// The look for a JACK server where none runs creates nothing on the machine: no file in the
// shared-memory folder, where libjack's own look (a client opened without starting a server)
// makes its registry. Each look runs in a child process with a shared-memory folder of its own
// (a mount namespace); where the system allows none, the test is skipped.
#include <gtest/gtest.h>
#include <jack/jack.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "linux_midi/doorbell.h"
#include "linux_midi/jack_link.h"
#include "linux_midi/port_names.h"

namespace {

constexpr int Created = 1;
constexpr int Kept = 2;
constexpr int NoNamespace = 3;

// What `look` leaves in an empty shared-memory folder: Created, or Kept when it stays empty.
int leftBy(const std::function<void()>& look) {
  const pid_t child = fork();
  if (child == 0) {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) ||
        mount("tmpfs", "/dev/shm", "tmpfs", 0, nullptr) != 0)
      _exit(NoNamespace);
    setenv("JACK_DEFAULT_SERVER", "corvane-none", 1);
    look();
    _exit(std::filesystem::is_empty("/dev/shm") ? Kept : Created);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(JackLook, WhereNoServerRunsCreatesNothing) {
  const int libjack = leftBy([] {
    jack_status_t status{};
    if (jack_client_t* client = jack_client_open("probe", JackNoStartServer, &status))
      jack_client_close(client);
  });
  if (libjack == NoNamespace) GTEST_SKIP() << "no mount namespace of the test's own";
  ASSERT_EQ(libjack, Created) << "libjack's own look left the folder empty: nothing to tell apart";
  EXPECT_EQ(leftBy([] {
              linux_midi::Doorbell doorbell([] {});
              const platform::InputClock now = [] { return std::int64_t{0}; };
              const auto link = linux_midi::JackLink::join(doorbell, now);
            }),
            Kept);
}

}  // namespace
