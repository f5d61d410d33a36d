/*
 * Reads the processor's identification data through cpuid, then finds out by experiment which of
 * the reported extensions can run. queryProcessor collects the vendor, model data and feature
 * bits; systemSupport hands one small trial per reported bit to runsWithoutIllegalInstruction,
 * which executes it under a temporary SIGILL handler. Handler and runner meet in one jump buffer,
 * so trials must run one at a time.
 */
#include "num/extnum/processor.h"

#include <csetjmp>
#include <csignal>
#include <cstring>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace {

sigjmp_buf trialReturn;

// Returning normally would run the faulting instruction again, so the handler jumps back to the
// sigsetjmp instead.
void onIllegalInstruction(int) { siglongjmp(trialReturn, 1); }

}  // namespace

// The trials only touch registers, so jumping out of one leaves nothing
// behind.
bool runsWithoutIllegalInstruction(void (*trial)()) {
  struct sigaction catcher = {}, previous = {};
  catcher.sa_handler = onIllegalInstruction;
  sigemptyset(&catcher.sa_mask);
  if (sigaction(SIGILL, &catcher, &previous) != 0) return false;
  // Volatile, so that the value read after a jump is the one last stored: still false when the
  // trial faulted.
  volatile bool ran = false;
  // The 1 saves the signal mask too. SIGILL is blocked inside its handler and would stay blocked
  // after the first fault if the jump did not restore the mask.
  if (sigsetjmp(trialReturn, 1) == 0) {
    trial();
    ran = true;
  }
  sigaction(SIGILL, &previous, nullptr);
  return ran;
}

#if defined(__i386__) || defined(__x86_64__)

namespace {

// One instruction of each extension; the MMX ones leave the x87 state empty.
void tryMMX() { __asm__ volatile("pxor %%mm0, %%mm0\n\temms" ::: "mm0"); }
void trySSE() { __asm__ volatile("xorps %%xmm0, %%xmm0" ::: "xmm0"); }
void trySSE2() { __asm__ volatile("xorpd %%xmm0, %%xmm0" ::: "xmm0"); }
// pfrcp %mm0, %mm0 and femms, spelt out for assemblers without 3DNow!.
void try3DNow() { __asm__ volatile(".byte 0x0f, 0x0f, 0xc0, 0x96\n\t.byte 0x0f, 0x0e" ::: "mm0"); }

int32_t systemSupport(int32_t features) {
  const struct {
    int32_t bit;
    void (*trial)();
  } trials[] = {{processorMMX, tryMMX}, {processorSSE, trySSE}, {processorSSE2, trySSE2}, {processor3DNow, try3DNow}};
  int32_t supported = 0;
  for (const auto& t : trials)
    if ((features & t.bit) && runsWithoutIllegalInstruction(t.trial)) supported |= t.bit;
  return supported;
}

}  // namespace

int32_t queryProcessor(processorInfo* info) {
  const unsigned highest = __get_cpuid_max(0, nullptr);
  if (highest == 0) return 0;
  processorInfo found;
  std::memset(&found, 0, sizeof found);
  unsigned a = 0, b = 0, c = 0, d = 0;
  __cpuid(0, a, b, c, d);
  // The vendor text comes in the order EBX, EDX, ECX; the zeroed thirteenth byte ends the string.
  std::memcpy(found.vendor, &b, 4);
  std::memcpy(found.vendor + 4, &d, 4);
  std::memcpy(found.vendor + 8, &c, 4);
  if (highest >= 1) __cpuid(1, a, b, c, d);
  else a = b = c = d = 0;
  // For a = 0x306A9 this gives family 6, base model 10 and stepping 9; the extended family counts
  // only when the base family is 15.
  found.family = static_cast<int32_t>((a >> 8) & 0xf);
  if (found.family == 15) found.family += static_cast<int32_t>((a >> 20) & 0xff);
  found.model = static_cast<int32_t>((a >> 4) & 0xf);
  found.stepping = static_cast<int32_t>(a & 0xf);
  if (d & (1u << 23)) found.features |= processorMMX;
  if (d & (1u << 25)) found.features |= processorSSE;
  if (d & (1u << 26)) found.features |= processorSSE2;
  const unsigned extended = __get_cpuid_max(0x80000000, nullptr);
  if (extended >= 0x80000001) {
    __cpuid(0x80000001, a, b, c, d);
    if (d & (1u << 31)) found.features |= processor3DNow;
  }
  found.osSupport = systemSupport(found.features);
  if (info) *info = found;
  return found.features;
}

#else

int32_t queryProcessor(processorInfo*) { return 0; }

#endif
