// The stand-in card driver "ewsaudio.drv": an installable driver whose card is the simulated
// one, reading each parameter block through WOWGetVDMPointer of its 16:16 address and writing
// the card's trace to the file named by CORVANE_CARD_TRACE.
#include <windows.h>
#include <mmsystem.h>
extern "C" {
#include <wownt32.h>
}

#include <cstdlib>
#include <memory>
#include <string>

#include "card_rates.h"
#include "sim/card.h"
#include "sim/trace.h"

namespace {

// The id DRV_OPEN hands out; every later message of that open carries it.
constexpr DWORD_PTR OpenId = 0xEC5;

HMODULE driverModule = nullptr;

// The driver's file name as it was loaded, e.g. "ewsaudio.drv".
std::string moduleName() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(driverModule, path, MAX_PATH);
  std::string name = path;
  const auto slash = name.find_last_of("\\/");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

struct StandinCard {
  sim::Trace trace;
  sim::Card card{trace};
  standins::CardRates rates;

  StandinCard() {
    if (const char* path = std::getenv("CORVANE_CARD_TRACE")) trace.writeTo(path);
  }

  LRESULT receive(UINT message, LPARAM lParam1, LPARAM lParam2) {
    const auto answer = card.receive(message, static_cast<std::int32_t>(lParam1),
                                     static_cast<std::int32_t>(lParam2),
                                     [](std::uint32_t address, std::uint32_t size) -> const void* {
                                       return WOWGetVDMPointer(address, size, TRUE);
                                     });
    for (int channel = 0; channel < 2; ++channel) rates.setRate(channel, card.rate(channel));
    return answer;
  }
};

std::unique_ptr<StandinCard> standin;

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK
    DriverProc(DWORD_PTR id, HDRVR driver, UINT message, LPARAM lParam1, LPARAM lParam2) {
  switch (message) {
    case DRV_LOAD: standin = std::make_unique<StandinCard>(); return 1;
    case DRV_FREE: standin.reset(); return 1;
    case DRV_ENABLE:
    case DRV_DISABLE: return 1;
    case DRV_OPEN:
      if (!standin) return 0;
      standin->card.open(moduleName());
      return static_cast<LRESULT>(OpenId);
    case DRV_CLOSE:
      if (standin && id == OpenId) standin->card.close();
      return 1;
    case DRV_QUERYCONFIGURE: return 0;
    default: break;
  }
  if (message >= DRV_USER && standin) {
    if (id == OpenId) return standin->receive(message, lParam1, lParam2);
    // A message that does not carry the id of the open: the caller's fault, made visible.
    standin->trace.write(
        {{"card", "stray"}, {"msg", message}, {"id", static_cast<std::int64_t>(id)}});
    return 0;
  }
  return DefDriverProc(id, driver, message, lParam1, lParam2);
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) driverModule = instance;
  return TRUE;
}
