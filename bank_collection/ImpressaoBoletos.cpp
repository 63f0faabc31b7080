/*
 * Prints the boletos of ticked instalments and builds the SQL pieces that the screens' queries
 * share. ImprimeBoletos checks the ticked lines, asks the caller's function for the query, reads
 * its rows into memory, marks those boletos as printed, and then punctuates the same rows and
 * hands them to the report. The order matters: the template and the needed columns are checked
 * before anything is marked, and the rows are moved into the report last.
 */
#include "bank_collection/ImpressaoBoletos.h"

#include "bank_collection/BoletoUnificado.h"
#include "core/Local.h"
#include "core/frames/ReportScreen.h"
#include "core/services/LinhaDeEndereco.h"
#include "core/uDM.h"
#include "platform/app/BrazilianFormat.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlValue.h"
#include "platform/report/Dataset.h"
#include "platform/report/Report.h"

#include <QRegularExpression>
#include <QStringList>
#include <QWidget>
#include <exception>

namespace exq::boleto {

namespace {

// The list is optional; without one, the message is shown and the focus is left alone.
void recusa(const QString& texto, QWidget* lista)
{
    Local->MSG_OK(texto, true);
    if (lista)
        lista->setFocus();
}

// A column's position, its name without regard to case (PostgreSQL folds them).
int coluna(const QStringList& campos, const char* nome)
{
    // A missing column throws instead of giving -1, because ImprimeBoletos cannot mark boletos
    // without their bank and key.
    for (qsizetype i = 0; i < campos.size(); ++i)
        if (campos[i].compare(QLatin1String(nome), Qt::CaseInsensitive) == 0)
            return int(i);
    throw exq::db::DbError(QStringLiteral("A consulta dos boletos não tem a coluna %1.").arg(QLatin1String(nome)));
}

// The payer's and the beneficiary's documents and the payer's CEP are stored as digits (the
// bank files want them so); the printed boleto shows them with their punctuation.
QString documentoImpresso(const QString& documento)
{
    const QString digitos = documento.trimmed();
    // The trimmed length alone decides: 11 characters are formatted as a CPF, any other length as
    // a CNPJ.
    return digitos.size() == 11 ? exq::formatCpf(digitos) : exq::formatCnpj(digitos);
}

QString cepImpresso(const QString& cep)
{
    // Exactly eight digits get the hyphen, so 12345678 becomes 12345-678; any other text is
    // returned trimmed but otherwise unchanged, including a CEP that already has its hyphen.
    static const QRegularExpression oitoDigitos(QStringLiteral("^[0-9]{8}$"));
    const QString digitos = cep.trimmed();
    return oitoDigitos.match(digitos).hasMatch() ? digitos.left(5) + u'-' + digitos.mid(5) : digitos;
}

void pontuaDocumentos(const QStringList& campos, std::vector<exq::report::Row>& linhas)
{
    // Unlike coluna, this gives -1 for an absent column: punctuation is a matter of looks, so a
    // query without one of these columns still prints.
    const auto posicao = [&campos](const char* nome) {
        for (qsizetype i = 0; i < campos.size(); ++i)
            if (campos[i].compare(QLatin1String(nome), Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    };
    const int pagador = posicao("cdCPFSacado"), beneficiario = posicao("cdCNPJCedente"), cep = posicao("cdCEPSacado");
    for (exq::report::Row& linha : linhas) {
        // Null values are skipped, so they stay null and are not turned into formatted empty text.
        for (int documento : {pagador, beneficiario})
            if (documento >= 0 && !exq::db::isNull(linha.at(documento)))
                linha[documento] = documentoImpresso(linha.at(documento).toString());
        if (cep >= 0 && !exq::db::isNull(linha.at(cep)))
            linha[cep] = cepImpresso(linha.at(cep).toString());
    }
}

// The one value `coluna` holds on every row; empty when the rows hold several, or none.
QString valorComum(const QStringList& campos, const std::vector<exq::report::Row>& linhas, const QString& coluna)
{
    qsizetype posicao = -1;
    // An empty column name skips the search, leaves the position at -1 and so yields an empty
    // result, as an unknown column does.
    for (qsizetype i = 0; i < campos.size() && !coluna.isEmpty(); ++i)
        if (campos[i].compare(coluna, Qt::CaseInsensitive) == 0)
            posicao = i;
    if (posicao < 0 || linhas.empty())
        return {};
    // The first row's trimmed text is the reference: rows with 120, 120 give 120, while 120, 121
    // give an empty text.
    const QString primeiro = linhas.front().at(posicao).toString().trimmed();
    for (const exq::report::Row& linha : linhas)
        if (linha.at(posicao).toString().trimmed() != primeiro)
            return {};
    return primeiro;
}

} // namespace

QString CondicaoDosBoletos(const QList<BoletoDaParcela>& boletos, exq::db::SqlParams& params)
{
    QStringList quais;
    // The index makes the parameter names unique: two boletos give :banco0, :boleto0, :banco1 and
    // :boleto1. Bank and key are compared as a pair, never apart.
    for (qsizetype i = 0; i < boletos.size(); ++i) {
        const QString banco = QStringLiteral(":banco%1").arg(i);
        const QString boleto = QStringLiteral(":boleto%1").arg(i);
        quais << QStringLiteral("(B.idBancoBoleto = %1 AND B.idBoleto = %2)").arg(banco, boleto);
        params.add(banco, boletos[i].idBanco);
        params.add(boleto, boletos[i].idBoleto);
    }
    // With no pairs the join would give "()", which is not valid SQL, so a condition that is false
    // for all rows takes its place.
    if (quais.isEmpty())
        return QStringLiteral("(1 = 0)");
    // The outer parentheses keep the ORs together when the caller adds further conditions with
    // AND.
    return QLatin1Char('(') + quais.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

QString ColunasDaFilial()
{
    // TipoDoc removes dots and then measures the text: 11 plain digits, or a punctuated CPF cut
    // from 14 to 12 characters, stay below 14 and give CPF; a 14-digit CNPJ does not. A null
    // document counts as empty and gives CPF. The caller's query must name the boleto view B.
    return exq::sql::CidadeUF(QStringLiteral("FL.nmFilial"), QStringLiteral("VW.sgEstado")) +
           QStringLiteral(" AS nmFilial, ") +
           exq::sql::LinhaDeEndereco(QStringLiteral("VW.nmLogradouro"), QStringLiteral("FL.nnEndereco"),
                                     QStringLiteral("VW.nmBairro")) +
           QStringLiteral(" AS dsEnderecoFilial, "
                          "FL.cdTelefones AS dsTelefoneFilial, FL.cdTelefonesFilialPlantao, "
                          "IM.Imagem2 AS imagemEmpresa, E.nmRazaoSocial AS nmFantasia, E.nmPlano, "
                          "CASE WHEN LENGTH(REPLACE(COALESCE(B.cdCPFSacado, ''), '.', '')) < 14 THEN 'CPF' ELSE 'CNPJ' "
                          "END AS TipoDoc");
}

QString JuncoesDaFilial(const QString& chaveDaFilial)
{
    // Left joins keep the boleto in the result when its branch, company, logo or address is
    // missing. The key goes into the SQL as text, so it must be an expression such as a column
    // name, not a value typed by a user.
    return QStringLiteral(" LEFT JOIN tbgFilial FL ON FL.idFilial = %1 "
                          "LEFT JOIN tbgEmpresa E ON E.idEmpresa = FL.idEmpresa "
                          "LEFT JOIN tbgImagem IM ON IM.idImagem = E.idImagemLogomarca "
                          "LEFT JOIN vwEndereco VW ON VW.idLogradouro = FL.idLogradouro ")
        .arg(chaveDaFilial);
}

void ImprimeBoletos(const QList<ParcelaMarcada>& marcadas, QWidget* lista, QWidget* tela,
                    const std::function<ConsultaBoletos(const QList<BoletoDaParcela>&)>& monta, const QString& nomeSql)
{
    QList<BoletoDaParcela> boletos;
    int pagas = 0;
    // Instalments without a boleto are left out here, and the shorter list is what reveals them
    // below: 3 ticked with 2 boletos is refused as a whole.
    for (const ParcelaMarcada& p : marcadas) {
        pagas += p.paga ? 1 : 0;
        if (p.idBoleto > 0)
            boletos << BoletoDaParcela{p.idBancoBoleto, p.idBoleto};
    }
    if (marcadas.isEmpty()) {
        Local->MSG_OK(QStringLiteral("Selecione no mínimo uma parcela para poder imprimir o seu boleto!"), true);
        return;
    }
    if (pagas > 0) {
        recusa(
            QStringLiteral("Foi selecionada alguma parcela paga, por isso não é possível imprimir um boleto para ela."),
            lista);
        return;
    }
    if (boletos.size() < marcadas.size()) {
        recusa(QStringLiteral("Foi selecionada alguma parcela que não é de boleto bancário. "
                              "Verifique a forma de pagamento."),
               lista);
        return;
    }
    try {
        exq::report::Report relatorio;
        // Loaded before the query runs, so a template that fails to load stops the print while no
        // boleto is marked yet.
        relatorio.load(QStringLiteral("BoletoUnificado.fr3"), exq::report::MissingTemplate::Error);
        const ConsultaBoletos consulta = monta(boletos);
        Local->SalvaTextoSQL(consulta.sql, nomeSql, QString(), consulta.params);
        // The rows are read once: the same ones are marked and printed.
        exq::report::QueryDataset qryImpBoleto(DM->ADOConnection1, consulta.sql, consulta.params);
        qryImpBoleto.open();
        const QStringList campos = qryImpBoleto.fields();
        // Both positions are resolved before the rows are read, so a query lacking either column
        // fails with nothing marked.
        const int banco = coluna(campos, "idBancoBoleto");
        const int boleto = coluna(campos, "idBoleto");
        std::vector<exq::report::Row> linhas;
        exq::report::Row linha;
        while (qryImpBoleto.next(linha))
            linhas.push_back(linha);
        {
            // One transaction for all rows: if marking one boleto throws, the commit is not
            // reached. Once committed, the marks remain even if a later step of the preview fails.
            exq::db::Transaction tx(DM->ADOConnection1);
            for (const exq::report::Row& l : linhas)
                MarcarBoletoImpresso(l.at(banco).toInt(), l.at(boleto).toInt());
            tx.commit();
        }
        // Must come before bindRows, which takes the rows away; after the move there would be
        // nothing left to compare.
        relatorio.setRecordNumber(valorComum(campos, linhas, consulta.colunaDoNumero));
        // Changes the rows in memory only, after the marking; the stored documents keep their
        // digits.
        pontuaDocumentos(campos, linhas);
        relatorio.bindRows(QStringLiteral("BoletosBradesco"), campos, std::move(linhas));
        exq::reports::ReportScreen::DefineVariaveisComuns(relatorio);
        relatorio.showPreview(tela);
    } catch (const std::exception& erro) {
        Local->MSG_OK(QStringLiteral("Erro ao imprimir os boletos: \n\n") + QString::fromUtf8(erro.what()), true);
    }
}

} // namespace exq::boleto
