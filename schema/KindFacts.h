#pragma once
// The bill kinds' entries as written, one each (KindFacts.cpp); billKinds()
// (BillParas.h) is the list the program reads.

#include "BillParas.h"

#include <QList>

QList<BillKindDef> kindFacts();
