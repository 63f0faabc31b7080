/*
 * Defines the global session pointer, null until other code assigns it, and a constructor that
 * fills in the program's identity fields before it calls Create().
 */
#include "core/Local.h"

TLocal* Local = nullptr;

TLocal::TLocal()
{
    Sistema = QStringLiteral("Exequorio");
    nmSistema = QStringLiteral("Exequorio");
    dsSistema = QStringLiteral("Controle de Óbitos e Ordens de Serviço");
    CorSistema = QColor(0x00, 0x95, 0xDD); // the program colour, $00DD9500 in BGR
    CorFontesLogin = QColor(Qt::black);
    Copyright = QStringLiteral("Zuzuzorodiz");
    nnVersao1 = QStringLiteral("3");
    nnVersao2 = QStringLiteral("0");
    nnVersao3 = QStringLiteral("9");
    nnVersao4 = QStringLiteral("3");
    NomeDaPastaTemporaria = QStringLiteral("Exequorio");
    Create();
}
