/*
 * Defines the one process-wide RunState that the run's steps share.
 */
#include "KVTInit.h"

RunState Run;
