// The headless backend: the screen exists only in memory (and in script pictures); there is
// no host input, so a script, if any, is the only source of keys and mouse states.
#include "platform/host/backend.h"

namespace platform {
namespace {

class HeadlessBackend final : public Backend {
 public:
  void Pump(bool) override {}
  void Present(const Screen&, bool) override {}
  void Sleep(unsigned) override {}
  void SetTitle(const std::string&) override {}
  bool HasWindow() const override { return false; }
};

}  // namespace

std::unique_ptr<Backend> MakeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace platform
