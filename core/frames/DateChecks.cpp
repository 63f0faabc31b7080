/*
 * Supplies the paired error texts for the report screens' date and hour periods, and decides
 * whether a typed field passes. A screen's row picks the wording, start first and end second,
 * while the two validators look only at the field, so it is the caller that joins verdict and
 * text. Both validators settle the empty field first, by the caller's flag, and hand the rest to
 * the text services.
 */
#include "core/frames/DateChecks.h"

#include "core/services/MaskedEdit.h"
#include "core/services/TextServices.h"

namespace exq::reports {

MensagensDeData mensagensDeData(LinhaDeDatas linha)
{
    switch (linha) {
    case LinhaDeDatas::A:
        return {QStringLiteral("A data inicial é inválida!"), QStringLiteral("A data final é inválida!")};
    case LinhaDeDatas::B:
        return {QStringLiteral("Data inicial inválida."), QStringLiteral("Data final inválida.")};
    case LinhaDeDatas::C:
        return {QStringLiteral("A data inicial é inválida"), QStringLiteral("A data final é inválida")};
    case LinhaDeDatas::D:
        return {QStringLiteral("A data inicial digitada é inválida!"),
                QStringLiteral("A data final digitada é inválida!")};
    case LinhaDeDatas::E:
        return {QStringLiteral("A data inicial da OS é inválida"), QStringLiteral("A data final da OS é inválida")};
    case LinhaDeDatas::F:
        return {QStringLiteral("A Data Inicial Informada é inválida."),
                QStringLiteral("A Data Final Informada é inválida.")};
    case LinhaDeDatas::G:
        return {QStringLiteral("Data Inicial Inválida."), QStringLiteral("Data Final Inválida.")};
    case LinhaDeDatas::H:
        return {QStringLiteral("A Data Inicial digitada é inválida!"),
                QStringLiteral("A Data Final digitada é inválida!")};
    case LinhaDeDatas::I:
        return {QStringLiteral("A Data inicial é inválida!"), QStringLiteral("A Data Final é inválida!")};
    case LinhaDeDatas::J:
        return {QStringLiteral("A data de Pagamento Inicial Informada é Invalida!"),
                QStringLiteral("A data de Pagamento Final Informada é Invalida!")};
    case LinhaDeDatas::K:
        // Both ends share one text here and in L, so the message alone does not tell the user
        // which date failed.
        return {QStringLiteral("A data digitada é inválida!"), QStringLiteral("A data digitada é inválida!")};
    case LinhaDeDatas::L:
        return {QStringLiteral("Data inválida, verifique."), QStringLiteral("Data inválida, verifique.")};
    case LinhaDeDatas::M:
        return {QStringLiteral("A data inicial digitada é inválida!"),
                QStringLiteral("A data Final Digitada é inválida!")};
    }
    // The switch has no `default`, so a compiler can warn about an enumerator left without a case;
    // a value outside the enumeration ends here with two null strings.
    return {};
}

MensagensDeHora mensagensDeHora(LinhaDeHoras linha)
{
    switch (linha) {
    case LinhaDeHoras::Padrao:
        return {QStringLiteral("A Hora Inicial é inválida!"), QStringLiteral("A Hora Final é inválida!")};
    case LinhaDeHoras::Digitada:
        return {QStringLiteral("A hora inicial Digitada é inválida!"),
                QStringLiteral("A hora Final Digitada é inválida!")};
    }
    return {};
}

bool DataValida(const exq::MaskedEdit& campo, bool aceitaVazia)
{
    // Empty is decided before any parsing: with `aceitaVazia` false the field is refused here,
    // without reaching ValidaData.
    if (campo.Vazio())
        return aceitaVazia;
    // A gap anywhere is a date typed halfway.
    return !campo.Texto().contains(u' ') && exq::text::ValidaData(campo.Texto(), true);
}

bool HoraValida(const exq::MaskedEdit& campo, bool aceitaVazia)
{
    if (campo.Vazio())
        return aceitaVazia;
    // Spaces are not tested as in DataValida: an hour may have a blank first position, as in "
    // 8:00", and that test would refuse it.
    return exq::text::ValidaHora(campo.Texto(), true);
}

} // namespace exq::reports
