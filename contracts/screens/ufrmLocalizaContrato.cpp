#include "contracts/screens/ufrmLocalizaContrato.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/services/ListServices.h"
#include "core/services/MaskedEdit.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/FoldedSearch.h"
#include "platform/db/SqlGridModel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

EXQ_REGISTER_SCREEN(TfrmLocalizaContrato)

namespace {

// How a part reads its rows' details. PostgreSQL plans each search anew, and its planner's time
// grows with the relations it orders: the views' relations cost it more than the rows, and so
// do those it need not order. A company's CNPJ is read for the holder that is one. On PostgreSQL
// the details read by key are lookups of their own, planned apart: the street's district, city
// and state always; for a search that lists few rows (any but by name) also the street itself,
// the branch, the holder (where the row is a dependant's) and the dependant. A name search keeps
// the joins: hundreds of rows join faster than they run as many lookups.
struct Forma {
    bool postgres = false;
    bool aParte = false; // the street, branch, holder and dependant read by lookups

    // The holder, when the row is a dependant's and the holder is read by a lookup.
    bool titularAParte(const QString& pessoa) const { return aParte && pessoa != QStringLiteral("P"); }
};

// The dependant D's person as PD (with PDF, or all in PD when read by a lookup), after the
// table that names D.
QString dependenteDe(const Forma& forma)
{
    return forma.aParte ? QStringLiteral("JOIN LATERAL (SELECT PD.idPessoa, PD.nmPessoa, PD.cdTelefones, "
                                         "PDF.dtNascimento, PDF.cdCPF FROM tbgPessoa PD"
                                         " LEFT JOIN tbgPessoaFisica PDF ON PDF.idPessoa = PD.idPessoa"
                                         " WHERE PD.idPessoa = D.idPessoa OFFSET 0) PD ON TRUE\n")
                        : QStringLiteral("JOIN tbgPessoa PD ON PD.idPessoa = D.idPessoa\n"
                                         "LEFT JOIN tbgPessoaFisica PDF ON PDF.idPessoa = PD.idPessoa\n");
}

// The holder's CNPJ when a company, else the CPF, of holder P with PF.
const char* const kDocumentoDoTitular = "CASE P.flPessoaFisica WHEN 1 THEN PF.cdCPF"
                                        " ELSE (SELECT PJ.cdCNPJ FROM tbgPessoaJuridica PJ"
                                        " WHERE PJ.idPessoa = P.idPessoa) END";

// The columns of a row and its tables after `origem`; `pessoa` and `fisica` name the row's
// person (the holder's or a dependant's), the holder being P with PF, or T when read by a
// lookup. The residence's names come from the street's own rows, as vwEndereco gives them, and
// the adhesion date and the overdue count (unpaid, not deleted invoices due before the
// server's day) per contract found, as vwQtdFaturaAbertaContrato gives them. The due day is
// stored as a day and compared with the server's day as it is, read once for the statement (a
// subquery of its own): SQLite calls its clock function, which is not deterministic, for every
// invoice compared otherwise. A contract whose street or branch is missing is not listed (the
// branch's key, when set, names a row: a foreign key).
QString colunas(exq::db::Connection& conexao, const Forma& forma, const QString& pessoa, const QString& fisica,
                const QString& tipo, const QString& origem)
{
    const bool lookupDoTitular = forma.titularAParte(pessoa);
    const QString titular = lookupDoTitular ? QStringLiteral("T") : QStringLiteral("P");
    QString tabelas;
    if (forma.aParte)
        tabelas = QStringLiteral("JOIN LATERAL (SELECT L.nmLogradouro, B.nmBairro, CI.nmCidade, ES.sgEstado"
                                 " FROM tbgLogradouro L LEFT JOIN tbgBairro B ON B.idBairro = L.idBairro"
                                 " LEFT JOIN tbgCidade CI ON CI.idCidade = B.idCidade"
                                 " LEFT JOIN tbgEstado ES ON ES.idEstado = CI.idEstado"
                                 " WHERE L.idLogradouro = C.idLogradouroReside OFFSET 0) E ON TRUE\n");
    else if (forma.postgres)
        tabelas = QStringLiteral("JOIN tbgLogradouro L ON L.idLogradouro = C.idLogradouroReside\n"
                                 "LEFT JOIN LATERAL (SELECT B.nmBairro, CI.nmCidade, ES.sgEstado FROM tbgBairro B"
                                 " LEFT JOIN tbgCidade CI ON CI.idCidade = B.idCidade"
                                 " LEFT JOIN tbgEstado ES ON ES.idEstado = CI.idEstado"
                                 " WHERE B.idBairro = L.idBairro OFFSET 0) E ON TRUE\n");
    else
        tabelas = QStringLiteral("JOIN tbgLogradouro L ON L.idLogradouro = C.idLogradouroReside\n"
                                 "LEFT JOIN tbgBairro B ON B.idBairro = L.idBairro\n"
                                 "LEFT JOIN tbgCidade CI ON CI.idCidade = B.idCidade\n"
                                 "LEFT JOIN tbgEstado ES ON ES.idEstado = CI.idEstado\n");
    if (lookupDoTitular)
        tabelas += QStringLiteral("JOIN LATERAL (SELECT P.nmPessoa, P.flPessoaFisica, %1 AS cdCPF FROM tbgPessoa P"
                                  " LEFT JOIN tbgPessoaFisica PF ON PF.idPessoa = P.idPessoa"
                                  " WHERE P.idPessoa = C.idPessoa OFFSET 0) T ON TRUE\n")
                       .arg(QLatin1String(kDocumentoDoTitular));
    else
        tabelas += QStringLiteral("JOIN tbgPessoa P ON P.idPessoa = C.idPessoa\n"
                                  "LEFT JOIN tbgPessoaFisica PF ON PF.idPessoa = P.idPessoa\n");
    if (!forma.aParte)
        tabelas += QStringLiteral("JOIN tbgFilial FL ON FL.idFilial = C.idFilial\n");
    const QString endereco = (forma.aParte ? QStringLiteral("E.nmLogradouro") : QStringLiteral("L.nmLogradouro")) +
                             QStringLiteral(", C.nnEnderecoReside, C.dsComplementoReside, ") +
                             (forma.postgres ? QStringLiteral("E.nmBairro, E.nmCidade, E.sgEstado")
                                             : QStringLiteral("B.nmBairro, CI.nmCidade, ES.sgEstado"));
    const QString filial = forma.aParte ? QStringLiteral("(SELECT FL.nmFilial FROM tbgFilial FL"
                                                         " WHERE FL.idFilial = C.idFilial)")
                                        : QStringLiteral("FL.nmFilial");
    const QString documento = lookupDoTitular ? QStringLiteral("T.cdCPF") : QLatin1String(kDocumentoDoTitular);
    return QStringLiteral(
               "SELECT C.idContrato, %1.idPessoa, C.cdContrato AS cdContrato, %6.nmPessoa AS Titular, %1.nmPessoa AS "
               "nmPessoa,"
               " '%3' AS Tipo,"
               " CASE %6.flPessoaFisica WHEN 1 THEN 'Pes. Física' ELSE 'Pes. Jurídica' END AS TipoDePessoa,"
               " %1.cdTelefones, %7,"
               " %2.dtNascimento, %8 AS nmFilial, C.idFilial, C.idStatus,"
               " COALESCE(C.dtReadesao, C.dtAdesao) AS dtNovaAdesao,"
               " (SELECT COUNT(*) FROM cntFatura FV WHERE FV.idContrato = C.idContrato AND FV.dtPago IS NULL"
               " AND FV.flExcluida = 0 AND FV.dtVencimento < (SELECT %5)) AS QtdVencidas,"
               " %9 AS cdCPF, %2.cdCPF AS cdCPFdaPessoa, C.idStatusAdimplenciaComercial, %6.flPessoaFisica\n"
               "FROM %4\n")
               .arg(pessoa, fisica, tipo, origem, conexao.dialect().dateOf(QStringLiteral("fnDataServidor()")), titular,
                    endereco, filial, documento) +
           tabelas;
}

} // namespace

TfrmLocalizaContrato::TfrmLocalizaContrato(QWidget* parent) : TfrmSimples(parent)
{
    setWindowTitle(QStringLiteral("Localizar Contrato"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setMinimumSize(547, 324);
    auto* layout = new QVBoxLayout(this);
    auto* filtros = new QHBoxLayout;
    auto* por = new QVBoxLayout;
    por->addWidget(new QLabel(QStringLiteral("Localizar por:"), this));
    cmbLocalizaPor = new QComboBox(this);
    cmbLocalizaPor->setObjectName(QStringLiteral("cmbLocalizaPor"));
    cmbLocalizaPor->addItems({QStringLiteral("Contrato"), QStringLiteral("Nome"), QStringLiteral("Nome Social"),
                              QStringLiteral("CPF"), QStringLiteral("CNPJ"), QStringLiteral("Contrato Antigo")});
    por->addWidget(cmbLocalizaPor);
    filtros->addLayout(por);
    auto* texto = new QVBoxLayout;
    texto->addWidget(new QLabel(QStringLiteral("Informação a ser pesquisada:"), this));
    edtLocaliza = new exq::MaskedEdit(QString(), this);
    edtLocaliza->setObjectName(QStringLiteral("edtLocaliza"));
    texto->addWidget(edtLocaliza);
    filtros->addLayout(texto, 1);
    auto* quem = new QVBoxLayout;
    RdbSomenteAssociados = new QRadioButton(QStringLiteral("&Somente Associados"), this);
    RdbSomenteAssociados->setObjectName(QStringLiteral("RdbSomenteAssociados"));
    RdbSomenteAssociados->setChecked(true);
    RdbAssociadosEDependentes = new QRadioButton(QStringLiteral("&Associados e Dependentes"), this);
    RdbAssociadosEDependentes->setObjectName(QStringLiteral("RdbAssociadosEDependentes"));
    quem->addWidget(RdbSomenteAssociados);
    quem->addWidget(RdbAssociadosEDependentes);
    filtros->addLayout(quem);
    layout->addLayout(filtros);
    qry = new exq::db::SqlGridModel(this);
    qry->setObjectName(QStringLiteral("qry"));
    dbg = new QTableView(this);
    dbg->setObjectName(QStringLiteral("dbg"));
    dbg->setModel(qry);
    dbg->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbg->setSelectionMode(QAbstractItemView::SingleSelection);
    dbg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbg->verticalHeader()->hide();
    layout->addWidget(dbg, 1);
    resize(760, 400);
    connect(cmbLocalizaPor, &QComboBox::currentIndexChanged, this, [this] { cmbLocalizaPorChange(); });
    connect(dbg, &QTableView::doubleClicked, this, [this] { dbgDblClick(); });
}

void TfrmLocalizaContrato::FormShow()
{
    edtLocaliza->setFocus();
    FocalizaLista = true;
}

void TfrmLocalizaContrato::cmbLocalizaPorChange()
{
    const QString tipo = cmbLocalizaPor->currentText().toUpper();
    if (tipo == QStringLiteral("CPF"))
        edtLocaliza->setMascara(QStringLiteral("!999.999.999-99;0;_"));
    else if (tipo == QStringLiteral("CNPJ"))
        edtLocaliza->setMascara(QStringLiteral("!99.999.999/9999-99;0;_"));
    else
        edtLocaliza->setMascara(QString());
}

TfrmLocalizaContrato::Busca TfrmLocalizaContrato::MontaBusca(exq::db::Connection& conexao, int tipo,
                                                             const QString& texto, bool dependentes)
{
    using exq::db::FoldedSearch;
    Busca b;
    // The condition of the holder's part and of the dependants' part. A search by a person's
    // document or social name names the person(s) first, by the index, and each part starts from
    // them (`pessoas`: a query of idPessoa; `pessoasDoTitular`: the dependants' part names the
    // holder): past eight joins PostgreSQL keeps the written order, and a condition on a person's
    // detail table left in the WHERE waited for every contract's rows to be joined. Each person
    // comes once (the key of its table), so the join lists the rows "idPessoa IN (...)" would.
    QString titular, dependente, pessoas, pessoasDependente;
    bool pessoasDoTitular = false;
    switch (tipo) {
    case Contrato:
        titular = QStringLiteral("C.cdContrato = :cd");
        dependente = QStringLiteral("C.cdContrato = :cd_d");
        b.params.add(QStringLiteral(":cd"), texto);
        b.params.add(QStringLiteral(":cd_d"), texto);
        break;
    case Nome: {
        const auto nome = [&](const QString& pessoa, const QString& parametro) {
            const exq::db::SqlCondition c = FoldedSearch::startsWith(
                conexao, FoldedSearch::folded(QStringLiteral("tbgPessoa"), QStringLiteral("nmPessoa"), pessoa),
                parametro, texto);
            for (const auto& par : c.params.items())
                b.params.add(par.first, par.second);
            return c.sql;
        };
        titular = nome(QStringLiteral("P"), QStringLiteral(":nome"));
        dependente = nome(QStringLiteral("PD"), QStringLiteral(":nome_d"));
        break;
    }
    case NomeSocial: {
        const auto social = [&](const QString& parametro) {
            const exq::db::SqlCondition c =
                FoldedSearch::startsWith(conexao, QStringLiteral("fnFold(S.dsNomeSocial)"), parametro, texto);
            for (const auto& par : c.params.items())
                b.params.add(par.first, par.second);
            return QStringLiteral("SELECT S.idPessoa FROM tbgPessoaFisica S WHERE %1").arg(c.sql);
        };
        pessoas = social(QStringLiteral(":nome"));
        pessoasDependente = social(QStringLiteral(":nome_d"));
        break;
    }
    case CPF:
        pessoas = QStringLiteral("SELECT S.idPessoa FROM tbgPessoaFisica S WHERE S.cdCPF = :cpf");
        pessoasDependente = QStringLiteral("SELECT S.idPessoa FROM tbgPessoaFisica S WHERE S.cdCPF = :cpf_d");
        b.params.add(QStringLiteral(":cpf"), texto);
        b.params.add(QStringLiteral(":cpf_d"), texto);
        break;
    case CNPJ:
        // A company has no dependants of its own: the dependants' part lists those of the
        // contracts whose holder has the CNPJ.
        pessoas = QStringLiteral("SELECT S.idPessoa FROM tbgPessoaJuridica S WHERE S.cdCNPJ = :cnpj");
        pessoasDependente = QStringLiteral("SELECT S.idPessoa FROM tbgPessoaJuridica S WHERE S.cdCNPJ = :cnpj_d");
        pessoasDoTitular = true;
        b.params.add(QStringLiteral(":cnpj"), texto);
        b.params.add(QStringLiteral(":cnpj_d"), texto);
        break;
    case ContratoAntigo: {
        bool ok = false;
        const qlonglong codigo = texto.toLongLong(&ok);
        if (!ok)
            return b;
        titular = QStringLiteral("C.idCliente = :cli");
        dependente = QStringLiteral("C.idCliente = :cli_d");
        b.params.add(QStringLiteral(":cli"), codigo);
        b.params.add(QStringLiteral(":cli_d"), codigo);
        break;
    }
    default:
        return b;
    }
    Forma forma;
    forma.postgres = conexao.engine() == exq::db::Engine::Postgres;
    forma.aParte = forma.postgres && tipo != Nome;
    // With the branch read by a lookup, a contract without a branch is left out by its key.
    const auto ondeDe = [&forma](const QString& condicao) {
        QStringList condicoes;
        if (forma.aParte)
            condicoes << QStringLiteral("C.idFilial IS NOT NULL");
        if (!condicao.isEmpty())
            condicoes << condicao;
        return condicoes.isEmpty()
                   ? QString()
                   : QStringLiteral("WHERE ") + condicoes.join(QStringLiteral(" AND ")) + QLatin1Char('\n');
    };
    b.sql = colunas(conexao, forma, QStringLiteral("P"), QStringLiteral("PF"), QStringLiteral("Titular"),
                    pessoas.isEmpty()
                        ? QStringLiteral("cntContrato C")
                        : QStringLiteral("(%1) Q\nJOIN cntContrato C ON C.idPessoa = Q.idPessoa").arg(pessoas)) +
            ondeDe(titular);
    if (dependentes) {
        // The dependants' tables come first, or the persons found: a condition on the dependant
        // must not wait for every contract's dependants.
        const QString dependentesDe = dependenteDe(forma);
        QString origem;
        if (pessoasDependente.isEmpty())
            origem = QStringLiteral("cntDependente D\n") + dependentesDe +
                     QStringLiteral("JOIN cntContrato C ON C.idContrato = D.idContrato");
        else if (pessoasDoTitular)
            origem = QStringLiteral("(%1) Q\nJOIN cntContrato C ON C.idPessoa = Q.idPessoa\n"
                                    "JOIN cntDependente D ON D.idContrato = C.idContrato\n")
                         .arg(pessoasDependente) +
                     dependentesDe.chopped(1);
        else
            origem =
                QStringLiteral("(%1) Q\nJOIN cntDependente D ON D.idPessoa = Q.idPessoa\n").arg(pessoasDependente) +
                dependentesDe + QStringLiteral("JOIN cntContrato C ON C.idContrato = D.idContrato");
        b.sql +=
            QStringLiteral("UNION\n") +
            colunas(conexao, forma, QStringLiteral("PD"), forma.aParte ? QStringLiteral("PD") : QStringLiteral("PDF"),
                    QStringLiteral("Dependente"), origem) +
            ondeDe(dependente);
    }
    b.sql += QStringLiteral("ORDER BY nmPessoa, cdContrato, Tipo DESC LIMIT %1").arg(kLimite);
    return b;
}

void TfrmLocalizaContrato::Localiza()
{
    const QString texto = edtLocaliza->Texto().trimmed();
    if (texto.isEmpty()) {
        Local->MSG_OK(QStringLiteral("Digite a informação a ser pesquisada."), true);
        edtLocaliza->setFocus();
        return;
    }
    const Busca b =
        MontaBusca(DM->ADOConnection1, cmbLocalizaPor->currentIndex(), texto, RdbAssociadosEDependentes->isChecked());
    if (b.sql.isEmpty())
        qry->clear();
    else
        qry->setSql(DM->ADOConnection1, b.sql, b.params);
    if (qry->rowCount() > 0) {
        // The grid keeps its columns and applies them again to each search's rows.
        if (!dbg->property("exqColunasMontadas").toBool())
            MontaColunas();
        dbg->setProperty("exqColunasMontadas", true);
        dbg->setCurrentIndex(qry->index(0, 0));
        if (FocalizaLista)
            dbg->setFocus();
        return;
    }
    Local->MSG_OK(QStringLiteral("Nenhum Contrato foi localizado!"), false);
    if (isVisible()) {
        edtLocaliza->clear();
        edtLocaliza->setFocus();
    }
}

void TfrmLocalizaContrato::MontaColunas()
{
    const QList<std::pair<const char*, std::pair<const char*, int>>> colunas = {
        {"cdContrato", {"Contrato", 50}},
        {"nmPessoa", {"Nome", 200}},
        {"Tipo", {"Tipo", 80}},
        {"cdCPFdaPessoa", {"CPF da Pessoa", 80}},
        {"cdTelefones", {"Telefone", 80}},
        {"nmLogradouro", {"Endereço", 180}},
        {"nnEnderecoReside", {"Nº", 30}},
        {"dsComplementoReside", {"Complemento", 200}},
        {"nmBairro", {"Bairro", 130}},
        {"nmCidade", {"Cidade", 130}},
        {"sgEstado", {"Estado", 40}},
        {"nmFilial", {"Filial", 130}},
        {"cdCPF", {"CPF do Titular", 80}},
    };
    for (const auto& [campo, titulo] : colunas)
        exq::lists::AdicionaColuna(QString::fromLatin1(campo), QString::fromUtf8(titulo.first), titulo.second, dbg,
                                   TSemFormato);
}

void TfrmLocalizaContrato::dbgDblClick()
{
    if (qry->rowCount() > 0 && dbg->currentIndex().isValid())
        setModalResult(mrOk);
}

QVariant TfrmLocalizaContrato::Campo(const QString& nome) const
{
    const int linha = dbg->currentIndex().isValid() ? dbg->currentIndex().row() : -1;
    return linha < 0 ? QVariant() : qry->value(linha, nome);
}

bool TfrmLocalizaContrato::FormKeyDown(QKeyEvent* event)
{
    const int tecla = event->key();
    if (tecla == Qt::Key_Escape) {
        setModalResult(mrCancel);
        return true;
    }
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        if (edtLocaliza->hasFocus()) {
            Localiza();
            return true;
        }
        if (dbg->hasFocus()) {
            dbgDblClick();
            return true;
        }
    }
    return TfrmSimples::FormKeyDown(event);
}
