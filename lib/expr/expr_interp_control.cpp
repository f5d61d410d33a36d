// The block-frame, jump and end instructions that every program needs:
// BLKpush, SEGpush, BLKpop, JMP, END and ERR; the other frame, jump and call
// instructions are in expr_interp_calls.cpp.
#include "expr/expr_interp.h"

bool exprInterpControl(exprRunState& s, const exprInst& in) {
  programStore& store = s.runner.store;
  switch (in.code) {
    case exprCode::blockPush: store.setFrameBlock(in.operand); return true;
    case exprCode::segmentPush:
      store.pushFrame();
      store.setFrameBlock(in.operand);
      return true;
    case exprCode::blockPop: store.leaveFrame(true); return true;
    case exprCode::jump: s.ip = in.operand; return true;
    case exprCode::end: s.running = false; return true;
    case exprCode::errorEnd:
      s.running = false;
      s.failed = true;
      return true;
    default: return exprInterpCalls(s, in);
  }
}
