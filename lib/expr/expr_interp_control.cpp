// The block-frame, jump and end instructions that every program needs:
// BLKpush, SEGpush, BLKpop, JMP, END and ERR; the other frame, jump and call
// instructions are in expr_interp_calls.cpp.
#include "expr/expr_interp.h"

bool exprInterpControl(exprRunState& s, const exprInst& in) {
  programStore& store = s.runner.store;
  switch (in.code) {
    case 11: store.setFrameBlock(in.operand); return true;
    case 12:
      store.pushFrame();
      store.setFrameBlock(in.operand);
      return true;
    case 13: store.leaveFrame(true); return true;
    case 1000: s.ip = in.operand; return true;
    case 1009: s.running = false; return true;
    case 1010:
      s.running = false;
      s.failed = true;
      return true;
    default: return exprInterpCalls(s, in);
  }
}
