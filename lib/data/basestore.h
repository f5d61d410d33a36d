// The container core of the script engine in one include: the error routine,
// counted references, fixed-size labels and text functions, stores and
// arrays, sorted stores and lookups, caches, stacks and small routines.
#pragma once

#include "data/cache.h"
#include "data/cformat.h"
#include "data/label.h"
#include "data/pairs.h"
#include "data/refptr.h"
#include "data/routines.h"
#include "data/sorted.h"
#include "data/stack.h"
#include "data/stderror.h"
#include "data/store.h"
#include "data/textfunc.h"
