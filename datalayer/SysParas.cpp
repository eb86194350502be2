/*
 * Defines the one SysParas object that the header declares extern.
 */
#include "SysParas.h"

TSysParas SysParas;
