/*
 * Builds the SQL that feeds an order's printed sheets and runs none of it: the public query
 * functions return a statement together with its bound values. The two principal queries share one
 * column list and one chain of joins, text fragments that meet only through table aliases such as
 * OS, PS, F and EF, so an alias renamed in one must be renamed in the other. The detail queries
 * filter by the same order key. Where a list of component keys is optional, it changes both the
 * statement's text and its values.
 */
#include "service_orders/ImpressaoOS.h"

#include "core/services/LinhaDeEndereco.h"

#include "platform/db/Fold.h"
#include "platform/db/SqlValue.h"

#include <QRegularExpression>

namespace exq::service_orders::impressao {

namespace {

// Pairs a statement with the order's key under the name :idOS, so the text given must use that
// very name. PrincipalFicha and ComponentesSelecionados add their key list to the returned params
// afterwards.
ComandoSql comando(const QString& sql, int idOS)
{
    return {sql, {{QStringLiteral(":idOS"), idOS}}};
}

// The people, places and registries both principal sets read.
const QString kJuncoes = QStringLiteral(" LEFT JOIN cntContrato C ON C.idContrato = OS.idContrato"
                                        " LEFT JOIN tbgPessoa PA ON PA.idPessoa = OS.idPessoaAvalista"
                                        " LEFT JOIN tbgPessoaFisica PFA ON PFA.idPessoa = OS.idPessoaAvalista"
                                        " LEFT JOIN tbgPessoa PF ON PF.idPessoa = OS.idPessoaFalecida"
                                        " LEFT JOIN tbgPessoaFisica PFF ON PFF.idPessoa = OS.idPessoaFalecida"
                                        " LEFT JOIN TbgReligiao R ON R.idReligiao = PFF.idReligiao"
                                        " LEFT JOIN TbgProfissao PR ON PR.idProfissao = PFF.idProfissao"
                                        " LEFT JOIN FunCausaMorte CM ON CM.idCausaMorte = OS.idCausaMorte"
                                        " LEFT JOIN tbgPessoa PM ON PM.idPessoa = OS.idMedico"
                                        " LEFT JOIN tbgPessoa PS ON PS.idPessoa = OS.idPessoaSolicitante"
                                        " LEFT JOIN tbgPessoaFisica PSF ON PSF.idPessoa = OS.idPessoaSolicitante"
                                        " LEFT JOIN tbgPessoaJuridica PSJ ON PSJ.idPessoa = OS.idPessoaSolicitante"
                                        " LEFT JOIN tbgPessoa PMS ON PMS.idPessoa = OS.idMaeSolicitante"
                                        " LEFT JOIN tbgPessoaFisica PMSF ON PMSF.idPessoa = OS.idMaeSolicitante"
                                        " LEFT JOIN funTipoOS T ON T.idTipoOS = OS.idTipoOS"
                                        " LEFT JOIN TbgParentesco PAS ON PAS.idParentesco = OS.idParentescoSolicitante"
                                        " LEFT JOIN TbgParentesco PC1 ON PC1.idParentesco = OS.idParentescoContato1"
                                        " LEFT JOIN TbgParentesco PC2 ON PC2.idParentesco = OS.idParentescoContato2"
                                        " LEFT JOIN FunCemiterio CE ON CE.idCemiterio = OS.idCemiterio"
                                        " LEFT JOIN tbgFilial F ON F.idFilial = OS.idFilialDestino"
                                        " LEFT JOIN tbgEmpresa E ON E.idEmpresa = F.idEmpresa"
                                        " LEFT JOIN vwEndereco EF ON EF.idLogradouro = F.idLogradouro"
                                        " LEFT JOIN vwEndereco ES ON ES.idLogradouro = OS.idLogradouroSolicitante"
                                        " LEFT JOIN vwEndereco EV ON EV.idLogradouro = OS.idLogradouroVelorio"
                                        " LEFT JOIN funIntermediador I ON I.idIntermediador = OS.idIntermediador");

// "street, number - district" of an address, each separator only between parts that are there.
QString endereco(const QString& rua, const QString& numero)
{
    // `rua` is the alias of a joined vwEndereco, while `numero` is a whole column expression,
    // because the house number is read from the order or the branch and not from the address view:
    // ES goes with OS.nnEnderecoSolicitante, EF with F.nnEndereco.
    return sql::LinhaDeEndereco(rua + QStringLiteral(".nmLogradouro"), numero, rua + QStringLiteral(".nmBairro"));
}

// A contact as the sheet prints it, "name (kinship) phone", each part only when told; empty for
// a contact without a name, whatever kinship or phone the order keeps for it.
QString acompanhante(const QString& numero)
{
    // `numero` is "1" or "2" and fills every %1, so it picks the order's contact columns and the
    // kinship join PC1 or PC2 together. NULLIF turns a blank part into null, the null spreads
    // through || to its brackets or space, and COALESCE then drops the whole piece: name "Ana",
    // kinship "Filha" and a blank phone give "Ana (Filha)".
    return QStringLiteral("CASE WHEN TRIM(COALESCE(OS.nmContato%1, '')) = '' THEN '' ELSE TRIM(OS.nmContato%1)"
                          " || COALESCE(' (' || NULLIF(TRIM(PC%1.dsParentesco), '') || ')', '')"
                          " || COALESCE(' ' || NULLIF(TRIM(OS.cdTelefoneContato%1), ''), '') END")
        .arg(numero);
}

// A measure of the deceased as text with two decimals ("70,50"), empty when not told.
QString medida(const QString& coluna)
{
    // The measure is scaled to whole hundredths before formatting: 70.5 becomes 7050, printed as
    // "70,50". ROUND comes before the cast so that a product such as 7049.9999 does not lose a
    // hundredth. A null measure stays null up to the outer COALESCE.
    return QStringLiteral("COALESCE(fnFormataValor(CAST(ROUND(%1 * 100) AS BIGINT)), '')").arg(coluna);
}

// The columns both principal sets share, and the labels that follow an order for a body part
// (flOSDeMembro) instead of a deceased; `vazio` is what the member's empty labels read.
QString colunasComuns(const QString& vazio)
{
    // A null `membro` and an empty one differ: null inserts `vazio`, which is already a quoted SQL
    // literal, while "" gives '' whatever the sheet. So on a body part's order the doctor, date,
    // place and religion labels follow `vazio`, and the weight and height labels are always ''. A
    // null flOSDeMembro falls to the deceased's label. The texts go between quotes unescaped, so
    // they cannot hold an apostrophe.
    const auto rotulo = [&vazio](const char* membro, const char* falecido) {
        return QStringLiteral("CASE WHEN OS.flOSDeMembro = 1 THEN %1 ELSE '%2' END")
            .arg(membro ? QStringLiteral("'%1'").arg(QString::fromUtf8(membro)) : vazio, QString::fromUtf8(falecido));
    };
    // The placeholders are filled in two calls: the first nine arguments take %1 to %9, the next
    // five %10 to %14. They are matched by number, not by place in the text, which is why %14 can
    // stand before %11. The second call scans what the first inserted, so those fragments must
    // hold no % followed by a digit. The order's own phone and death date win over the person's.
    // An applicant who is not flagged as an individual, or is absent, gets the CNPJ label and
    // number.
    return QStringLiteral(
               "OS.idOS, OS.cdOS, OS.dtOS, OS.dsNotaFiscal, F.nmFilial AS Recebedora, T.nmTipoOS, C.cdContrato,"
               " PS.nmPessoa AS nmSolicitante,"
               " COALESCE(OS.cdTelefoneSolicitante, PS.cdTelefones) AS dsTelefoneSolicitante, PS.flPessoaFisica,"
               " CASE WHEN PS.flPessoaFisica = 1 THEN 'CPF:' ELSE 'CNPJ:' END AS LblCPFSolicitante,"
               " CASE WHEN PS.flPessoaFisica = 1 THEN formatarCPF(PSF.cdCPF) ELSE formatarCNPJ(PSJ.cdCNPJ) END"
               " AS cdCPFSolicitante,"
               " PSF.cdRG AS cdRGSolicitante, PMS.nmPessoa AS nmMaeSolicitante,"
               " PA.nmPessoa AS nmAvalista, formatarCPF(PFA.cdCPF) AS cdCPFAvalista, PFA.cdRG AS cdRGAvalista,"
               " %1 AS dsEnderecoSolicitante, OS.dsComplementoEndereco AS dsComplementoEndSolicitante,"
               " PAS.dsParentesco AS ParentescoSolicitante, PF.nmPessoa AS nmFalecido, R.nmReligiao,"
               " COALESCE(OS.dtFalecimento, PFF.dtFalecimento) AS dtFalecimento, CM.dsCausaMorte,"
               " OS.dsLocalFalecimento, PM.nmPessoa AS nmMedico, CE.nmCemiterio, OS.dtSepultamento,"
               " OS.dsComentario, OS.flOSDeMembro, OS.nmMembroCorpo,"
               " %2 AS lblObito, %3 AS lblFalecido, PF.nmPessoa AS LblNmFalecido, %4 AS lblCausa,"
               " CASE WHEN OS.flOSDeMembro = 1 THEN OS.nmMembroCorpo ELSE CM.dsCausaMorte END AS LblDsCausaMorte,"
               " %5 AS lblMedicoLegista, %6 AS LblDataHoraFalecimento, %7 AS LblLocal, %8 AS LblReligiao,"
               " %9 AS lblPeso, %10 AS lblAltura,"
               " %14 AS nmFilial,"
               " %11 AS EnderecoFilial, formatarCNPJ(F.cdCNPJ) AS CNPJFilial,"
               " E.idImagemLogomarca AS idLogomarca, E.nmRazaoSocial, E.nmPlano,"
               " COALESCE(OS.flOsForaAtuacao, 0) AS flOsForaAtuacao, I.nmIntermediador,"
               " %12 AS nnPeso, %13 AS nnAltura")
        .arg(endereco(QStringLiteral("ES"), QStringLiteral("OS.nnEnderecoSolicitante")),
             rotulo("Dados do Membro:", "Óbito:"), rotulo("Pessoa:", "Falecido:"), rotulo("Membro:", "Causa:"),
             rotulo(nullptr, "Médico Legista:"), rotulo(nullptr, "Data/Hora do Falecimento:"),
             rotulo(nullptr, "Local:"), rotulo(nullptr, "Religião:"), rotulo("", "Peso:"))
        .arg(rotulo("", "Altura:"), endereco(QStringLiteral("EF"), QStringLiteral("F.nnEndereco")),
             medida(QStringLiteral("PFF.nnPeso")), medida(QStringLiteral("PFF.nnAltura")),
             sql::CidadeUF(QStringLiteral("F.nmFilial"), QStringLiteral("EF.sgEstado")));
}

// The line's total: quantity times unit value less the line's discount.
const QString kMulti = QStringLiteral("CO.qtComponente * CO.vlComponente - COALESCE(CO.vlDesconto, 0)");

} // namespace

// The shared joins (%3) must come before the image join, which reads E.idImagemLogomarca from
// them. All the joins are left joins, so an order without a contract, wake address or logo still
// gives its row, with nulls there. Here vlDesconto is the order's discount, whereas in
// PrincipalFicha that name is the component line's and the order's is vlDescontoTotal.
ComandoSql PrincipalOS(int idOS)
{
    return comando(
        QStringLiteral("SELECT %1, IM.Imagem2 AS ImagemEmpresa,"
                       " CASE WHEN OS.flAtendimentoPorTelefone = 1 THEN 'Por Telefone' ELSE 'Presencial' END"
                       " AS dsTipoAtendimento,"
                       " formatarCPF(PMSF.cdCPF) AS cdCPFMaeSolicitante, PMSF.cdRG AS cdRGMaeSolicitante,"
                       " OS.dtCerimonial,"
                       " %6 AS CidadeFilial,"
                       " OS.vlCredito, OS.vlDesconto, TL.vlTotalComponente, TL.vlTotal,"
                       " %2 AS EnderecoVelorio, COALESCE(EV.nmCidadeUF, '') AS CidadeVelorio, OS.dsLocalVelorio AS "
                       "ReferenciaVelorio,"
                       " PC1.dsParentesco AS ParentescoAcompanhante1, PC2.dsParentesco AS ParentescoAcompanhante2,"
                       " OS.nmContato1, OS.nmContato2, OS.cdTelefoneContato1, OS.cdTelefoneContato2,"
                       " %4 AS Acompanhante1, %5 AS Acompanhante2"
                       " FROM funOS OS%3"
                       " LEFT JOIN tbgImagem IM ON IM.idImagem = E.idImagemLogomarca"
                       " LEFT JOIN vwTotalLiquidoOS TL ON TL.idOS = OS.idOS"
                       " WHERE OS.idOS = :idOS")
            .arg(colunasComuns(QStringLiteral("''")),
                 endereco(QStringLiteral("EV"), QStringLiteral("OS.nnEnderecoVelorio")), kJuncoes,
                 acompanhante(QStringLiteral("1")), acompanhante(QStringLiteral("2")),
                 sql::JuntaPartes({QStringLiteral("EF.nmCidade"), QStringLiteral("EF.sgEstado"),
                                   QStringLiteral("'CEP: ' || EF.cdCEP")},
                                  {QStringLiteral(" - "), QStringLiteral(" - ")})),
        idOS);
}

// Gives one row per subcomponent, or a single row with null subcomponent columns when the
// component has none. The component's own values repeat on each of its rows: with three
// subcomponents, a line of 2 x 5000 less 1000 shows Multi 9000 three times, so a total must count
// each idComponenteOS once. The ordering keeps a component's rows together.
ComandoSql ComponentesOS(int idOS)
{
    return comando(QStringLiteral("SELECT VC.nmComponente, VS.nmComponente AS nmSubComponente, SCO.qtSubComponenteOs,"
                                  " CO.idComponenteOs AS idComponenteOS, CO.qtComponente,"
                                  " COALESCE(CO.vlDesconto, 0) AS vlDesconto, CO.vlComponente, %1 AS Multi"
                                  " FROM funComponenteOS CO"
                                  " JOIN vwComponente VC ON VC.idComponente = CO.idComponente"
                                  " LEFT JOIN funSubComponenteOs SCO ON SCO.idComponenteOs = CO.idComponenteOs"
                                  " LEFT JOIN vwComponente VS ON VS.idComponente = SCO.idSubComponente"
                                  " WHERE CO.idOS = :idOS"
                                  " ORDER BY CO.idComponenteOs, SCO.idSubComponenteOs")
                       .arg(kMulti),
                   idOS);
}

// These lines have no discount column read: vlDesconto is a constant 0 and Multi the plain
// product, so 3 at 2000 gives 6000. A line without a partner company stays, with a null name.
ComandoSql ComponentesForaAtuacao(int idOS)
{
    return comando(QStringLiteral("SELECT CF.nmComponente, CF.qtComponente, 0 AS vlDesconto, CF.vlComponente,"
                                  " CF.nnNotaFiscal, EP.nmEmpresaParceira, CF.qtComponente * CF.vlComponente AS Multi"
                                  " FROM funComponenteOSForaAtuacao CF"
                                  " LEFT JOIN funEmpresaParceira EP ON EP.idParceira = CF.idEmpresa"
                                  " WHERE CF.idOS = :idOS"
                                  " ORDER BY CF.idComponenteForaAtuacao"),
                   idOS);
}

// A null flEstetico reads "Não", and any value other than 0 reads "Sim". Procedures of the same
// date follow their key, so the printed order does not vary.
ComandoSql Procedimentos(int idOS)
{
    return comando(QStringLiteral("SELECT P.nmProcedimento, PO.dsObservacoes, PO.dtProcedimento AS dtBaixa,"
                                  " CASE WHEN COALESCE(P.flEstetico, 0) = 0 THEN 'Não' ELSE 'Sim' END AS flEstetico"
                                  " FROM funProcedimentoOS PO"
                                  " JOIN FunProcedimento P ON P.idProcedimento = PO.idProcedimento"
                                  " WHERE PO.idOS = :idOS"
                                  " ORDER BY PO.dtProcedimento, PO.idProcedimentoOS"),
                   idOS);
}

// Sorting uses the stored date, not the formatted text: as text, "02/01/2025" would come before
// "15/12/2024". The author is found by matching idUsuarioCadastro to the user's idPessoa, not to a
// user key, and a note whose author has no user row is left out.
ComandoSql ObsDetalhamento(int idOS)
{
    return comando(QStringLiteral("SELECT fnFormataData(O.dtCadastroObs, 'dd/MM/yyyy') AS data, O.dsObsDetalhamento,"
                                  " U.nmLogin"
                                  " FROM funObsDetalhamento O"
                                  " JOIN segUsuario U ON U.idPessoa = O.idUsuarioCadastro"
                                  " WHERE O.idOS = :idOS"
                                  " ORDER BY O.dtCadastroObs, O.idObsDetalhamento"),
                   idOS);
}

// Returns one row with the number of component lines whose service name begins with the room's
// name; lines are counted, not their quantities. The plain name is also the beginning of the
// Gratidão one, so an order with one room of each kind gives 2 without `gratidao` and 1 with it.
ComandoSql SalasDeVelorio(int idOS, bool gratidao)
{
    const QString sala = gratidao ? QStringLiteral("Sala de Velório Gratidão") : QStringLiteral("Sala de Velório");
    // Both sides of the comparison are folded, the column by fnFold in the database and the text
    // by db::fold here, so the two must keep producing the same form. The C++ literal '\\' reaches
    // the SQL as one backslash, which must stay the escape character that likeStartsWith uses.
    return {QStringLiteral("SELECT COUNT(*) FROM funComponenteOS CO"
                           " JOIN vwComponente VC ON VC.idComponente = CO.idComponente"
                           " WHERE CO.idOS = :idOS AND fnFold(VC.dsServico) LIKE :sala ESCAPE '\\'"),
            {{QStringLiteral(":idOS"), idOS}, {QStringLiteral(":sala"), db::likeStartsWith(db::fold(sala))}}};
}

// The order's columns repeat on a row for each component not flagged in flUnirComponente (null
// counts as not flagged) and not in `excluidos`, sorted by component name. With components 5, 7
// and 9, excluding 7 gives the rows of 5 and 9; an empty list adds LIMIT 1 instead, so only the
// first row by name comes back. On a body part's order the death date is null and the place and
// religion are empty.
ComandoSql PrincipalFicha(int idOS, const QList<int>& excluidos)
{
    ComandoSql c = comando(
        QStringLiteral("SELECT %1, IMF.Imagem2 AS LogoEmpresa, EF.nmCidade AS CidadeFilialRecebedora, T.flAssociado,"
                       " OS.dsOBS, PSF.dtNascimento AS dtNascimentoSolicitante,"
                       " %2 AS dsEnderecoVelorio, OS.dsLocalVelorio,"
                       " CASE WHEN OS.flOSDeMembro = 1 THEN NULL ELSE COALESCE(OS.dtFalecimento, PFF.dtFalecimento) END"
                       " AS LblDtHoraFalecimento,"
                       " CASE WHEN OS.flOSDeMembro = 1 THEN '' ELSE OS.dsLocalVelorio END AS LblDsLocal,"
                       " CASE WHEN OS.flOSDeMembro = 1 THEN '' ELSE R.nmReligiao END AS LblNmReligiao,"
                       " COALESCE(EF.nmCidade, '') || ' - ' || COALESCE(EF.sgEstado, '') || ' - CEP: ' || EF.cdCEP AS "
                       "CidadeFilial,"
                       " EF.sgEstado AS sgEstadoFilial,"
                       " CO.vlComponente, CO.qtComponente, CO.vlDesconto, VC.nmComponente, %3 AS Multi,"
                       " OS.vlCredito, OS.vlCreditoTaxaDoExequorio, OS.vlDesconto AS vlDescontoTotal,"
                       " OS.vlLiberadoOS AS vlLiberadoOs, OS.idTipoOS, TRIM(PR.nmProfissao) AS nmProfissao"
                       " FROM funOS OS%4"
                       " LEFT JOIN tbgImagem IMF ON IMF.idImagem = F.idImagemLogo"
                       // The components in the join's condition: the order's row stays when none is left.
                       " LEFT JOIN funComponenteOS CO ON CO.idOS = OS.idOS AND COALESCE(CO.flUnirComponente, 0) = 0%5"
                       " LEFT JOIN vwComponente VC ON VC.idComponente = CO.idComponente"
                       " WHERE OS.idOS = :idOS"
                       " ORDER BY VC.nmComponente, CO.idComponenteOs%6")
            .arg(colunasComuns(QStringLiteral("' '")),
                 endereco(QStringLiteral("EV"), QStringLiteral("OS.nnEnderecoVelorio")), kMulti, kJuncoes,
                 excluidos.isEmpty() ? QString() : QStringLiteral(" AND CO.idComponenteOs NOT IN (:excluidos)"),
                 excluidos.isEmpty() ? QStringLiteral(" LIMIT 1") : QString()),
        idOS);
    // The placeholder is in the text only when the list has keys, so this test must stay the same
    // as the one that inserts the NOT IN condition; otherwise a value would lack its placeholder
    // or a placeholder its value.
    if (!excluidos.isEmpty())
        c.params.add(QStringLiteral(":excluidos"), QVariant::fromValue(db::SqlList::of(excluidos)));
    return c;
}

// Invoices flagged as removed are left out, while an instalment without a payment form stays with
// a null name. Those due on the same day follow their reference, then the invoice's key.
ComandoSql Parcelas(int idOS)
{
    return comando(
        QStringLiteral("SELECT FO.idFaturaOS, F.cdReferencia, F.dtVencimento, F.vlFatura, FP.nmFormaPagamento"
                       " FROM funFaturaOS FO"
                       " JOIN cntFatura F ON F.idFatura = FO.idFatura"
                       " LEFT JOIN tbgFormaPagamento FP ON FP.idFormaPagamento = FO.idFormaPagamento"
                       " WHERE FO.idOS = :idOS AND F.flExcluida = 0"
                       " ORDER BY F.dtVencimento, F.cdReferencia, F.idFatura"),
        idOS);
}

// An empty `chaves` means every component of the order, not none. The order's filter stays beside
// the list, so a key belonging to another order brings no row. `unificada` only replaces the name
// on each row: the lines are neither merged nor summed. vlDesconto comes as stored and may be
// null, while Multi counts a null discount as 0.
ComandoSql ComponentesSelecionados(int idOS, const QList<int>& chaves, bool unificada)
{
    ComandoSql c =
        comando(QStringLiteral("SELECT CO.vlComponente, CO.qtComponente, CO.vlDesconto, %1 AS nmComponente, %2 AS Multi"
                               " FROM funComponenteOS CO"
                               " JOIN vwComponente VC ON VC.idComponente = CO.idComponente"
                               " WHERE CO.idOS = :idOS%3"
                               " ORDER BY CO.idComponenteOs")
                    .arg(unificada ? QStringLiteral("'SERVIÇO EXEQUORIO'") : QStringLiteral("VC.nmComponente"), kMulti,
                         chaves.isEmpty() ? QString() : QStringLiteral(" AND CO.idComponenteOs IN (:chaves)")),
                idOS);
    // Bound under the same condition that put IN (:chaves) in the text; the two must change
    // together.
    if (!chaves.isEmpty())
        c.params.add(QStringLiteral(":chaves"), QVariant::fromValue(db::SqlList::of(chaves)));
    return c;
}

// Reads keys separated by commas, in order of first appearance: "4, 9,x,4" gives 4 and 9. A number
// above 2147483647 does not fit an int and is dropped like any other invalid piece. A text without
// a valid key gives an empty list, which ComponentesSelecionados takes as all components and
// PrincipalFicha as no exclusion.
QList<int> ChavesDeComponentes(const QString& texto)
{
    QList<int> chaves;
    for (const QString& parte : texto.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int chave = parte.trimmed().toInt(&ok);
        if (ok && !chaves.contains(chave))
            chaves << chave;
    }
    return chaves;
}

} // namespace exq::service_orders::impressao
