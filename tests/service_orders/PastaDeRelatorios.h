#pragma once

#include <QString>

// The report templates of the source tree (Relatorios/), for tests that lay them out.
QString PastaDeRelatorios();
