// The save's checks as a table over a snapshot of the screen: each check refusing alone, the
// first refusal winning, the skips of a body part, a company applicant and an order without a
// deceased, and the death-date limits at their edges and without the parameter row.
#include "service_orders/ChecagensOS.h"

#include <QList>
#include <functional>
#include <gtest/gtest.h>

namespace {

using exq::service_orders::CalculaLimites;
using exq::service_orders::ChecagensOS;
using exq::service_orders::DiasLimiteFalecimento;
using exq::service_orders::FlagSinistro;
using exq::service_orders::LimitesFalecimento;
using exq::service_orders::PessoaRepetida;
using exq::service_orders::PrimeiraFalha;
using exq::service_orders::RetratoOS;

// An order that passes every check: dated 10/05/2024, a whole deceased, a natural person.
RetratoOS valido()
{
    // Flags not set here, such as membro, doacao and foraAtuacao, keep their defaults, and the
    // cases switch them on. The tests change one field of this snapshot and expect one particular
    // refusal, so a new check in the table needs its passing value here too.
    RetratoOS r;
    r.dataOS = QStringLiteral("10/05/2024");
    r.horaOS = QStringLiteral("14:30");
    r.tipoAtendimentoEscolhido = true;
    // Zero passes because an intermediary is asked for only when foraAtuacao is set, as case 4
    // shows.
    r.idIntermediador = 0;
    r.idTipoOS = 3;
    r.idSolicitante = 11;
    r.paginaPessoaFisica = true;
    r.idMaeSolicitante = 12;
    // The check digits are right: the first nine digits weighted 10 down to 2 add up to 295, and
    // 2950 mod 11 is 2; the second digit works out as 5 in the same way. Case 25 changes only the
    // last digit to 6.
    r.cpf = QStringLiteral("52998224725");
    r.rg = QStringLiteral("123456");
    r.telefone = QStringLiteral("3333-4444");
    r.idLogradouroSolicitante = 21;
    r.numeroSolicitante = QStringLiteral("100");
    r.complementoSolicitante = QStringLiteral("AP 1");
    r.nomeContato1 = QStringLiteral("LUCIA");
    r.telefoneContato1 = QStringLiteral("9999");
    r.associado = true;
    r.contrato = QStringLiteral("123");
    r.idPessoaFalecida = 13;
    // One day before the order, inside the accepted range of 07/05 to 10/05, so none of the limit
    // checks fires.
    r.dataFalecimento = QStringLiteral("09/05/2024");
    r.horaFalecimento = QStringLiteral("08:00");
    r.dataNascimento = QStringLiteral("04/03/1950");
    r.peso = 70.5;
    r.altura = 1.72;
    // The first row of a list is a choice like any other: its key is what counts.
    r.idReligiao = r.idProfissao = r.idEstadoCivil = 1;
    // This is a position in a list, where -1 means nothing chosen, unlike the ids around it, whose
    // empty value is 0.
    r.indiceCausaMorte = 1;
    r.localCorpo = QStringLiteral("HOSPITAL");
    r.idEstadoCorpo = r.idCidadeCorpo = r.idTipoAposentadoria = 1;
    r.idLogradouroVelorio = 22;
    r.numeroVelorio = QStringLiteral("5");
    r.complementoVelorio = QStringLiteral("SALA 2");
    r.pontoReferencia = QStringLiteral("PERTO DA PRAÇA");
    r.idCemiterio = 5;
    r.dataSepultamento = QStringLiteral("11/05/2024");
    r.horaSepultamento = QStringLiteral("10:00");
    // The days are, in order, the upper, the retroactive and the out-of-area limit. Around
    // 10/05/2024 they give 10/05, 07/05 and 10/04.
    r.limites = DiasLimiteFalecimento{0, 3, 30};
    return r;
}

// One expected refusal: muda spoils a valid snapshot in place so that the check with this number
// is the first to fail. The text is UTF-8 and is compared whole, and erro tells which icon goes
// with it.
struct Caso {
    int numero;
    const char* mensagem;
    bool erro;
    std::function<void(RetratoOS&)> muda;
};

// The list is built once, on the first call, and shared by reference. It needs one entry for each
// check in the table, because the size comparison below fails when a check is added on one side
// only.
const QList<Caso>& casos()
{
    static const QList<Caso> lista = {
        {1, "O Campo 'Data desta OS' é obrigatório!\nVerifique se a data é válida.", false,
         [](RetratoOS& r) { r.dataOS = QStringLiteral("  /  /    "); }},
        {2, "O Campo 'Hora desta OS' é obrigatório!\nVerifique se a hora é válida.", false,
         [](RetratoOS& r) { r.horaOS = QStringLiteral("25:00"); }},
        {3, "O Campo 'Tipo de Atendimento' é obrigatório!\nMarque uma das duas opções.", false,
         [](RetratoOS& r) { r.tipoAtendimentoEscolhido = false; }},
        {4, "Informe o Intermediador da OS", false, [](RetratoOS& r) { r.foraAtuacao = true; }},
        {5, "O Campo 'Justificativa' é obrigatório para doação!", false, [](RetratoOS& r) { r.doacao = true; }},
        {6, "O Campo 'Nome do Solicitante' é obrigatório!", false, [](RetratoOS& r) { r.idSolicitante = 0; }},
        {7, "O Campo 'Data do Falecimento' é obrigatório!\nVerifique se a data é válida.", false,
         [](RetratoOS& r) { r.dataFalecimento = QStringLiteral("31/02/2024"); }},
        {8, "O Campo 'Hora do Falecimento' é obrigatório!\nVerifique se a hora é válida.", false,
         [](RetratoOS& r) { r.horaFalecimento = QStringLiteral("  :  "); }},
        {9, "O Campo 'Data do Falecimento' está acima da Data Limite!\nData Limite: 10/05/2024", false,
         [](RetratoOS& r) { r.dataFalecimento = QStringLiteral("11/05/2024"); }},
        {10, "O Campo 'Data do Falecimento' está acima da Data Limite Retroativo!\nData Limite: 07/05/2024", false,
         [](RetratoOS& r) { r.dataFalecimento = QStringLiteral("06/05/2024"); }},
        {11, "O Campo 'Data do Falecimento' está acima da Data Limite Retroativo!\nData Limite: 30/04/2024", false,
         [](RetratoOS& r) {
             // Check 11 has to be reached past two earlier ones. The intermediary satisfies check
             // 4, and the retroactive limit is widened to 30 days, back to 10/04, so that check 10
             // lets 29/04 by. The out-of-area limit of 10 days ends at 30/04 and refuses it.
             r.foraAtuacao = true;
             r.idIntermediador = 1;
             r.limites = DiasLimiteFalecimento{0, 30, 10};
             r.dataFalecimento = QStringLiteral("29/04/2024");
         }},
        {12, "O Campo 'Peso' é obrigatório!", false, [](RetratoOS& r) { r.peso = 0; }},
        {13, "O Campo 'Altura' é obrigatório!", false, [](RetratoOS& r) { r.altura = -1; }},
        {14, "O Campo 'Religião' é obrigatório!", false, [](RetratoOS& r) { r.idReligiao = 0; }},
        {15, "O Campo 'Causa Morte' é obrigatório!", false, [](RetratoOS& r) { r.indiceCausaMorte = -1; }},
        {16, "O Campo 'Profissão' é obrigatório!", false, [](RetratoOS& r) { r.idProfissao = 0; }},
        {17, "O Campo 'Estado Cívil' é obrigatório!", false, [](RetratoOS& r) { r.idEstadoCivil = 0; }},
        {18, "O Campo 'Data de Nascimento' é obrigatório!\nVerifique se a data é válida.", false,
         [](RetratoOS& r) { r.dataNascimento.clear(); }},
        {19, "O Campo 'Endereço onde se Encontra o Corpo' é obrigatório!", false,
         [](RetratoOS& r) { r.localCorpo = QStringLiteral("   "); }},
        {20, "O Campo 'Estado onde se Encontra o Corpo' é obrigatório!", false,
         [](RetratoOS& r) { r.idEstadoCorpo = 0; }},
        {21, "O Campo 'Cidade onde se Encontra o Corpo' é obrigatório!", false,
         [](RetratoOS& r) { r.idCidadeCorpo = 0; }},
        {22, "O Campo 'Tipo de Aposentadoria' é obrigatório!", false, [](RetratoOS& r) { r.idTipoAposentadoria = 0; }},
        {23, "O Campo 'Nome da Mãe do Solicitante' é obrigatório!", false,
         [](RetratoOS& r) { r.idMaeSolicitante = 0; }},
        {24, "O CPF do Solicitante é Obrigatório!", false, [](RetratoOS& r) { r.cpf.clear(); }},
        {25, "O CPF informado é inválido!", false, [](RetratoOS& r) { r.cpf = QStringLiteral("52998224726"); }},
        {26, "O RG do Solicitante é Obrigatório!", false, [](RetratoOS& r) { r.rg.clear(); }},
        {27, "O Telefone do Solicitante é Obrigatório!", false, [](RetratoOS& r) { r.telefone.clear(); }},
        {28, "ERRO: É obrigatório a escolha do Logradouro do endereço do solicitante.", true,
         [](RetratoOS& r) { r.idLogradouroSolicitante = 0; }},
        {29, "ERRO: É obrigatório o número Logradouro do endereço do solicitante.", true,
         [](RetratoOS& r) { r.numeroSolicitante.clear(); }},
        {30, "ERRO: É obrigatório o Complemento Logradouro do endereço do solicitante.", true,
         [](RetratoOS& r) { r.complementoSolicitante.clear(); }},
        {31, "ERRO: É obrigatório Informar o Nome de 1 Acompanhante.", true,
         [](RetratoOS& r) { r.nomeContato1.clear(); }},
        {32, "ERRO: É obrigatório Informar o Telefone de 1 Acompanhante.", true,
         [](RetratoOS& r) { r.telefoneContato1.clear(); }},
        {33, "Como esta OS é de associado, você deve digitar o número do contrato.", false,
         [](RetratoOS& r) { r.contrato.clear(); }},
        {34, "O Campo 'Nome da Pessoa' é obrigatório!", false,
         [](RetratoOS& r) {
             // With membro set, the missing person is reported by check 34 instead of 35. The name
             // of the part is empty as well, but check 40 comes later and is not the one reported.
             r.membro = true;
             r.idPessoaFalecida = 0;
         }},
        {35, "O Campo 'Nome do Falecido' é obrigatório!", false, [](RetratoOS& r) { r.idPessoaFalecida = 0; }},
        {36, "O Campo 'Logradouro do Velório' é obrigatório!", false, [](RetratoOS& r) { r.idLogradouroVelorio = 0; }},
        {37, "O Campo 'Número do Velório' é obrigatório!", false, [](RetratoOS& r) { r.numeroVelorio.clear(); }},
        {38, "O Campo 'Complemento do Velório' é obrigatório!", false,
         [](RetratoOS& r) { r.complementoVelorio.clear(); }},
        {39, "O Campo 'Ponto de Referência do Velório' é obrigatório!", false,
         [](RetratoOS& r) { r.pontoReferencia.clear(); }},
        {40, "O Campo 'Membro do corpo' é obrigatório!", false, [](RetratoOS& r) { r.membro = true; }},
        {41, "ERRO: É obrigatório a escolha do 'Cemitério' do Sepultamento.", true,
         [](RetratoOS& r) { r.idCemiterio = 0; }},
        {42, "ERRO: É obrigatório uma data válida para o campo 'Data do Sepultamento' !", false,
         [](RetratoOS& r) { r.dataSepultamento = QStringLiteral("  /  /    "); }},
        {43, "ERRO: É obrigatório uma hora válida para o Campo 'Hora do Sepultamento'!", false,
         [](RetratoOS& r) { r.horaSepultamento = QStringLiteral("99:99"); }},
        {44, "O Campo 'Tipo de OS' é obrigatório!", false, [](RetratoOS& r) { r.idTipoOS = 0; }},
    };
    return lista;
}

// The numbers must run from 1 without gaps in table order, since that order decides which refusal
// the user sees first. Each check also needs a tab and a field. The last line proves that the base
// snapshot passes, which the other tests rely on.
TEST(ChecagensOS, TheTableHoldsItsChecksInTheirOrder)
{
    const auto& tabela = ChecagensOS();
    ASSERT_EQ(tabela.size(), static_cast<size_t>(casos().size()));
    for (size_t i = 0; i < tabela.size(); ++i) {
        EXPECT_EQ(tabela[i].numero, static_cast<int>(i) + 1);
        EXPECT_NE(tabela[i].aba, nullptr);
        EXPECT_NE(tabela[i].campo, nullptr);
    }
    EXPECT_FALSE(PrimeiraFalha(valido()).has_value());
}

// Each case starts from a fresh valid snapshot, so changes do not add up from one case to the
// next.
TEST(ChecagensOS, EachCheckRefusesAloneWithItsMessageAndIcon)
{
    for (const Caso& caso : casos()) {
        SCOPED_TRACE(caso.numero);
        RetratoOS r = valido();
        caso.muda(r);
        const auto falha = PrimeiraFalha(r);
        // The result is dereferenced just below, so an empty one must stop here. ASSERT leaves the
        // whole test, so the cases after a missing refusal are not tried; the trace names the
        // number that stopped it.
        ASSERT_TRUE(falha.has_value());
        EXPECT_EQ(falha->checagem->numero, caso.numero);
        // The text is taken from the result and not from the table entry, because the messages of
        // checks 9 to 11 carry the limit date worked out for this order.
        EXPECT_EQ(falha->mensagem, QString::fromUtf8(caso.mensagem));
        EXPECT_EQ(falha->checagem->erro, caso.erro);
    }
}

// The fields are spoiled from the last check to the first. Checks 43, 27 and 12 all fail, and 12
// is reported; once the applicant is missing too, 6 takes over. The order of the checks decides,
// not the order of the changes.
TEST(ChecagensOS, TheFirstRefusalWins)
{
    RetratoOS r = valido();
    r.horaSepultamento.clear();
    r.telefone.clear();
    r.peso = 0;
    EXPECT_EQ(PrimeiraFalha(r)->checagem->numero, 12);
    r.idSolicitante = 0;
    EXPECT_EQ(PrimeiraFalha(r)->checagem->numero, 6);
}

TEST(ChecagensOS, SkipsOfABodyPartACompanyAndAnOrderWithoutItsDeceased)
{
    // A body part: nothing of the deceased's body is asked; the part's name is.
    RetratoOS membro = valido();
    // The part's name must be given, or check 40 would refuse. The person's id stays filled for
    // check 34. Everything emptied below belongs to checks 7, 8 and 12 to 22, and the empty death
    // date must not trip the limits either.
    membro.membro = true;
    membro.membroCorpo = QStringLiteral("BRAÇO");
    membro.dataFalecimento.clear();
    membro.horaFalecimento.clear();
    membro.dataNascimento.clear();
    membro.peso = membro.altura = 0;
    membro.idReligiao = membro.idProfissao = membro.idEstadoCivil = 0;
    membro.indiceCausaMorte = -1;
    membro.localCorpo.clear();
    membro.idEstadoCorpo = membro.idCidadeCorpo = membro.idTipoAposentadoria = 0;
    EXPECT_FALSE(PrimeiraFalha(membro).has_value());

    // A company applicant: no mother, CPF, RG nor phone.
    RetratoOS empresa = valido();
    // Only the personal data, checks 23 to 27, depends on this page. Address, contacts and
    // contract keep their valid values, because this case shows nothing about leaving them out.
    empresa.paginaPessoaFisica = false;
    empresa.idMaeSolicitante = 0;
    empresa.cpf.clear();
    empresa.rg.clear();
    empresa.telefone.clear();
    EXPECT_FALSE(PrimeiraFalha(empresa).has_value());

    // Without a deceased the wake and the burial wait; the deceased's name is asked.
    RetratoOS semFalecido = valido();
    // The fields emptied here belong to checks 36, 41 and 42, which stand after 35. The user is
    // therefore told of the missing deceased first, whatever the wake and burial fields hold.
    semFalecido.idPessoaFalecida = 0;
    semFalecido.idLogradouroVelorio = 0;
    semFalecido.idCemiterio = 0;
    semFalecido.dataSepultamento.clear();
    EXPECT_EQ(PrimeiraFalha(semFalecido)->checagem->numero, 35);
}

// Both ends of the range are accepted, and the first day beyond each is refused: 06/05 by check 10
// and 11/05 by check 9. Out of area the retroactive limit still applies, so 06/05 is refused there
// as well, although 30 days would allow it.
TEST(ChecagensOS, DeathDateLimitsAtTheirEdgesAndWithoutTheParameterRow)
{
    // Upper 0, retroactive 3, out of area 30 days around 10/05/2024: 07/05 to 10/05 pass.
    struct Limite {
        const char* data;
        bool fora;
        int recusa; // 0: passes
    };
    for (const Limite l :
         {Limite{"07/05/2024", false, 0}, Limite{"10/05/2024", false, 0}, Limite{"06/05/2024", false, 10},
          Limite{"11/05/2024", false, 9}, Limite{"07/05/2024", true, 0}, Limite{"06/05/2024", true, 10}}) {
        SCOPED_TRACE(l.data);
        RetratoOS r = valido();
        r.dataFalecimento = QString::fromLatin1(l.data);
        r.foraAtuacao = l.fora;
        // Set for both kinds of row; without it check 4 would answer first for the out-of-area
        // ones and hide the limit being tried.
        r.idIntermediador = 1;
        const auto falha = PrimeiraFalha(r);
        // An empty result is mapped to 0, a number no check has, so passing and refused dates
        // share one comparison.
        EXPECT_EQ(falha ? falha->checagem->numero : 0, l.recusa);
    }
    // The out-of-area limit refuses what the retroactive one lets by.
    RetratoOS fora = valido();
    fora.foraAtuacao = true;
    fora.idIntermediador = 1;
    // Here the out-of-area limit is the tighter one: the range becomes 05/05 to 12/05, while the
    // retroactive limit reaches back to 30/04. So 04/05 passes check 10 and falls to 11, and 13/05
    // falls to 9.
    fora.limites = DiasLimiteFalecimento{2, 10, 5};
    fora.dataFalecimento = QStringLiteral("05/05/2024");
    EXPECT_FALSE(PrimeiraFalha(fora).has_value());
    fora.dataFalecimento = QStringLiteral("04/05/2024");
    EXPECT_EQ(PrimeiraFalha(fora)->checagem->numero, 11);
    fora.dataFalecimento = QStringLiteral("12/05/2024");
    EXPECT_FALSE(PrimeiraFalha(fora).has_value());
    fora.dataFalecimento = QStringLiteral("13/05/2024");
    EXPECT_EQ(PrimeiraFalha(fora)->checagem->numero, 9);

    // Without the row no limit applies, far in the past or the future.
    RetratoOS semLinha = valido();
    // Without limits, checks 9 to 11 have nothing to compare and let the date by. The date itself
    // must still be valid, since check 7 does not depend on them.
    semLinha.limites.reset();
    for (const char* data : {"01/01/1990", "31/12/2030"}) {
        semLinha.dataFalecimento = QString::fromLatin1(data);
        EXPECT_FALSE(PrimeiraFalha(semLinha).has_value()) << data;
    }
}

// The arguments are applicant, deceased, guarantor and applicant's mother. With several matches
// the first in a fixed order is reported: in (1, 2, 2, 1) the guarantor is the deceased and the
// applicant is the mother, and the guarantor's message wins. In (1, 2, 1, 1) the mother comes
// before the guarantor. Zero means an unfilled role, so two zeros do not match.
TEST(ChecagensOS, RepeatedPeopleAreRefusedInTheirOrder)
{
    EXPECT_FALSE(PessoaRepetida(1, 2, 3, 4).has_value());
    EXPECT_FALSE(PessoaRepetida(1, 2, 0, 0).has_value()) << "roles nobody fills are not the same person";
    EXPECT_EQ(*PessoaRepetida(1, 1, 1, 1), QStringLiteral("O solicitante deve ser diferente do falecido."));
    EXPECT_EQ(*PessoaRepetida(1, 2, 2, 1), QStringLiteral("O avalista deve ser diferente do falecido."));
    EXPECT_EQ(*PessoaRepetida(1, 2, 1, 1), QStringLiteral("O solicitante deve ser diferente da mãe do solicitante."));
    EXPECT_EQ(*PessoaRepetida(1, 2, 1, 3), QStringLiteral("O solicitante deve ser diferente do avalista."));
}

// The flag needs an order that is not private, no body part, either the third argument or a
// relationship from the list, and an insured contract. Relationship 7 is not listed and fails even
// with insurance; 10020 is listed and fails without it.
TEST(ChecagensOS, TheClaimFlagOfANewOrder)
{
    const QList<int> parentescos{10020, 3};
    int perguntas = 0;
    // The contract question is passed as a callable so that it can be left unasked. The counter
    // shows this, and it must be read before the later calls, which do ask.
    const auto segurado = [&perguntas] {
        ++perguntas;
        return true;
    };
    const auto semSeguro = [] { return false; };
    EXPECT_FALSE(FlagSinistro(false, false, true, 0, parentescos, segurado));
    EXPECT_FALSE(FlagSinistro(true, true, true, 0, parentescos, segurado));
    EXPECT_EQ(perguntas, 0) << "a private order or a body part never asks about the contract";
    EXPECT_TRUE(FlagSinistro(true, false, true, 0, parentescos, segurado));
    EXPECT_TRUE(FlagSinistro(true, false, false, 10020, parentescos, segurado));
    EXPECT_TRUE(FlagSinistro(true, false, false, 3, parentescos, segurado));
    EXPECT_FALSE(FlagSinistro(true, false, false, 10020, parentescos, semSeguro));
    EXPECT_FALSE(FlagSinistro(true, false, false, 7, parentescos, segurado));
}

// The first number counts forward and the other two backward: from 10/05/2024, 2 gives 12/05, 3
// gives 07/05, and 30 gives 10/04, across the end of April.
TEST(ChecagensOS, LimitsAreDaysAroundTheOrdersDate)
{
    const LimitesFalecimento l = CalculaLimites(QDate(2024, 5, 10), {2, 3, 30});
    EXPECT_EQ(l.superior, QDate(2024, 5, 12));
    EXPECT_EQ(l.retroativo, QDate(2024, 5, 7));
    EXPECT_EQ(l.foraAtuacao, QDate(2024, 4, 10));
}

} // namespace
