/*
 * Maintains service management records: a regional with its manager, supervisor, coordinator, two
 * e-mails and a set of branches. The record itself goes through the base screen's insert and
 * update procedures, and the branches, kept in a table of their own, are written by GravaFiliais
 * from the AposGravar hook. ChaveID links the two steps and also drives the queries that fill the
 * regional and branch lists, so it must be right before those lists are built. What the lists
 * offer depends on Op as well: taken regionals are left out during an insert or edit, and a new
 * record starts from free branches.
 */
#include "ceremonial/screens/ufrmCadGerenteServico.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/BuscaTexto.h"
#include "core/services/ListServices.h"
#include "core/uDM.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/DbError.h"
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QSet>
#include <QVBoxLayout>

EXQ_REGISTER_SCREEN(TfrmCadGerenteServico)

namespace {

// Positions in cmbLocalizaPor, in the order the constructor adds them.
enum LocalizarGerencia { GerenciaPorGerente, GerenciaPorRegional };

// Builds a combo whose first entry is the prompt given in sentinela, with no key behind it;
// ValidaGravacao relies on that entry being at index 0. The regional combo is made here too,
// despite the function's name.
exq::QueryCombo* comboDeUsuario(QWidget* pai, const char* nome, const QString& sentinela)
{
    auto* combo = new exq::QueryCombo(pai);
    combo->setObjectName(QLatin1String(nome));
    combo->setEntradaNula(sentinela);
    return combo;
}

QLineEdit* email(QWidget* pai, const char* nome)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(QLatin1String(nome));
    // Stops typing at 150 characters, so longer text does not reach the save.
    edit->setMaxLength(150);
    return edit;
}

} // namespace

TfrmCadGerenteServico::TfrmCadGerenteServico(QWidget* parent) : TfrmCad_SP(parent)
{
    setObjectName(QStringLiteral("frmCadGerenteServico"));
    setWindowTitle(QStringLiteral("Cadastro de Regional de Serviço"));
    // These procedures write the main record; the links to branches have a separate pair, named in
    // GravaFiliais.
    setProcedimentos(QStringLiteral("SPIcerGerenteServico2"), QStringLiteral("SPUcerGerenteServico2"),
                     QStringLiteral("SPDcerGerenteServico"));
    cmbLocalizaPor->addItems({QStringLiteral("Gerente"), QStringLiteral("Regional")});

    auto* layout = new QVBoxLayout(tbsDados);
    auto* formulario = new QFormLayout;
    cbbGerente = comboDeUsuario(tbsDados, "cbbGerente", QStringLiteral("- SELECIONE O GERENTE -"));
    formulario->addRow(QStringLiteral("Gerente de Serviço"), cbbGerente);
    cbbSupervisor = comboDeUsuario(tbsDados, "cbbSupervisor", QStringLiteral("- SELECIONE O SUPERVISOR -"));
    formulario->addRow(QStringLiteral("Supervisor de Serviço:"), cbbSupervisor);
    cbbCoordenador = comboDeUsuario(tbsDados, "cbbCoordenador", QStringLiteral("- SELECIONE O COORDENADOR -"));
    formulario->addRow(QStringLiteral("Coordenador de Serviço:"), cbbCoordenador);
    cbbRegional = comboDeUsuario(tbsDados, "cbbRegional", QStringLiteral("- SELECIONE A REGIONAL -"));
    formulario->addRow(QStringLiteral("Regional:"), cbbRegional);
    edtEmailGerenteServico = email(tbsDados, "edtEmailGerenteServico");
    formulario->addRow(QStringLiteral("E-mail Gerente de Serviço"), edtEmailGerenteServico);
    edtEmailSupervisorServico = email(tbsDados, "edtEmailSupervisorServico");
    formulario->addRow(QStringLiteral("E-mail Supervisor de Serviço:"), edtEmailSupervisorServico);
    clbFiliais = new QListWidget(tbsDados);
    clbFiliais->setObjectName(QStringLiteral("clbFiliais"));
    formulario->addRow(QStringLiteral("Filiais:"), clbFiliais);
    chkMostrarTodas = new QCheckBox(QStringLiteral("Mostrar todas"), tbsDados);
    chkMostrarTodas->setObjectName(QStringLiteral("chkMostrarTodas"));
    // Connected to clicked and not toggled, so the setChecked call in SetFields does not fire it;
    // SetFields refills the list itself.
    connect(chkMostrarTodas, &QCheckBox::clicked, this, [this] { chkMostrarTodasClick(); });
    formulario->addRow(QString(), chkMostrarTodas);
    layout->addLayout(formulario);
}

// Refills the three user combos, the regionals and the branches. The combos must have their
// entries before SetFields selects the record's keys, and the regional and branch queries read Op
// and ChaveID, so both must be set beforehand.
void TfrmCadGerenteServico::RetornaDados()
{
    MontaGerente();
    MontaRegional();
    MontaFiliaisGerente();
}

void TfrmCadGerenteServico::MontaGerente()
{
    // Every user is offered, the same in the three lists.
    const QString sql = QStringLiteral("SELECT idUsuario, TRIM(nmUsuario) || ' - ' || TRIM(nmLogin) AS nmUsuario "
                                       "FROM vwUsuario ORDER BY nmUsuario, idUsuario");
    // The login follows the name in the text, which tells apart users who share a name.
    for (exq::QueryCombo* combo : {cbbGerente, cbbSupervisor, cbbCoordenador})
        combo->Preenche(sql, {}, QStringLiteral("idUsuario"), QStringLiteral("nmUsuario"));
}

void TfrmCadGerenteServico::MontaRegional()
{
    // A regional another row holds is not offered while a row is typed.
    QString sql = QStringLiteral("SELECT idRegional, nmRegional FROM tbgRegional R");
    exq::db::SqlParams params;
    // Browsing and searching need the complete list, since the record shown holds its regional
    // already.
    if (Op == TOperacao::i || Op == TOperacao::u) {
        sql += QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM cerGerenteServico G WHERE G.idRegional = R.idRegional "
                              "AND G.idGerenteServico <> :id)");
        // On update the record's own regional has to stay on offer, so its row is left out of the
        // test: when record 5 holds regional 2, editing 5 still lists 2, but editing record 6 does
        // not. An insert has no row of its own and binds 0.
        params.add(QStringLiteral(":id"), Op == TOperacao::u ? ChaveID : 0);
    }
    sql += QStringLiteral(" ORDER BY nmRegional, idRegional");
    cbbRegional->Preenche(sql, params, QStringLiteral("idRegional"), QStringLiteral("nmRegional"));
}

void TfrmCadGerenteServico::MontaFiliaisGerente()
{
    // Inserting: the free branches, none ticked. Otherwise the row's own branches, ticked, and
    // with "Mostrar todas" the free ones too, unticked. A branch of another row is never listed.
    QString sql;
    exq::db::SqlParams params;
    if (Op == TOperacao::i) {
        sql = QStringLiteral("SELECT F.idFilial, F.nmFilial, 0 AS fl FROM tbgFilial F WHERE NOT EXISTS "
                             "(SELECT 1 FROM cerGerenteServicoFilial SF WHERE SF.idFilial = F.idFilial)");
    } else if (chkMostrarTodas->isChecked()) {
        // The left join leaves SF empty for a branch without a link, and that gives fl 0. With
        // branch 3 free, branch 4 linked to this record and branch 5 to another, the list shows 3
        // unticked and 4 ticked, and 5 is filtered out.
        sql = QStringLiteral("SELECT F.idFilial, F.nmFilial, CASE WHEN SF.idGerenteServicoFilial IS NULL THEN 0 "
                             "ELSE 1 END AS fl FROM tbgFilial F LEFT JOIN cerGerenteServicoFilial SF "
                             "ON SF.idFilial = F.idFilial WHERE SF.idGerenteServicoFilial IS NULL "
                             "OR SF.idGerenteServico = :id");
        params.add(QStringLiteral(":id"), ChaveID);
    } else {
        // The inner join with this record's links already restricts the list to its own branches,
        // so fl can be a constant 1.
        sql = QStringLiteral("SELECT F.idFilial, F.nmFilial, 1 AS fl FROM tbgFilial F "
                             "JOIN cerGerenteServicoFilial SF ON SF.idFilial = F.idFilial "
                             "WHERE SF.idGerenteServico = :id");
        params.add(QStringLiteral(":id"), ChaveID);
    }
    sql += QStringLiteral(" ORDER BY F.nmFilial, F.idFilial");
    // Emptied first because the items below are appended; without this, a second fill would list
    // the branches twice.
    clbFiliais->clear();
    exq::db::Query q(DM->ADOConnection1, sql, params);
    while (q.next()) {
        auto* item = new QListWidgetItem(q.value(QStringLiteral("nmFilial")).toString().trimmed(), clbFiliais);
        // The branch key travels with the item, as the text is just a name and could not identify
        // the branch when saving.
        item->setData(exq::KeyRole, static_cast<int>(q.integer(QStringLiteral("idFilial"))));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The starting tick repeats what the query found, so a save without touching the list asks
        // for the same links again.
        item->setCheckState(q.integer(QStringLiteral("fl")) == 1 ? Qt::Checked : Qt::Unchecked);
    }
}

void TfrmCadGerenteServico::chkMostrarTodasClick()
{
    MontaFiliaisGerente();
}

void TfrmCadGerenteServico::MontaQry(bool PreencherCampos)
{
    QRY->Clear();
    // Users are joined three times, once for each role, and the joins are inner ones: a record
    // missing one of the three users, or its regional, does not appear. The aliases idGerente,
    // idSupervisor and idCoordenador are the names SetFields reads.
    QRY->Add(QStringLiteral("SELECT GS.idGerenteServico, G.idUsuario AS idGerente, R.idRegional, "
                            "S.idUsuario AS idSupervisor, C.idUsuario AS idCoordenador, G.nmUsuario AS Gerente, "
                            "R.nmRegional AS Regional, GS.dsEmailGerente, GS.dsEmailSupervisor "
                            "FROM cerGerenteServico GS "
                            "JOIN vwUsuario G ON G.idUsuario = GS.idUsuario "
                            "JOIN tbgRegional R ON R.idRegional = GS.idRegional "
                            "JOIN vwUsuario S ON S.idUsuario = GS.idSupervisor "
                            "JOIN vwUsuario C ON C.idUsuario = GS.idCoordenador WHERE 1 = 1"));
    // Narrows the result to the record in ChaveID while it is inserted or edited, or when the
    // form's fields are to be filled.
    if (Op == TOperacao::i || Op == TOperacao::u || PreencherCampos) {
        QRY->Add(QStringLiteral("AND GS.idGerenteServico = :chave"));
        QRY->Bind(QStringLiteral(":chave"), ChaveID);
    }
    if (Op == TOperacao::l) {
        // Anything but the regional position, including no selection, searches by the manager's
        // name.
        const QString coluna = cmbLocalizaPor->currentIndex() == GerenciaPorRegional ? QStringLiteral("R.nmRegional")
                                                                                     : QStringLiteral("G.nmUsuario");
        QRY->Add(QStringLiteral("AND ") + exq::frames::CondicaoContem(coluna, QStringLiteral(":busca")));
        QRY->Bind(QStringLiteral(":busca"), exq::frames::PadraoContem(EdtTextoLocaliza->text()));
    }
    QRY->Add(QStringLiteral("ORDER BY R.nmRegional, GS.idGerenteServico"));
}

void TfrmCadGerenteServico::SetVisible()
{
    Local->AdicionaColuna(QStringLiteral("Gerente"), QStringLiteral("Gerente"), 200, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("Regional"), QStringLiteral("Regional"), 100, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("dsEmailGerente"), QStringLiteral("E-mail Gerente"), 150, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("dsEmailSupervisor"), QStringLiteral("E-mail Supervisor"), 150, dbg,
                          TSemFormato);
}

// Sends the main record's values for insert and update alike. The ticked branches are not among
// them; GravaFiliais writes those afterwards.
void TfrmCadGerenteServico::Parametros(exq::db::StoredProc& sp) const
{
    sp.setParam(QStringLiteral("@idUsuario"), cbbGerente->Chave());
    sp.setParam(QStringLiteral("@idRegional"), cbbRegional->Chave());
    sp.setParam(QStringLiteral("@idSupervisor"), cbbSupervisor->Chave());
    sp.setParam(QStringLiteral("@idCoordenador"), cbbCoordenador->Chave());
    sp.setParam(QStringLiteral("@dsEmailGerente"), edtEmailGerenteServico->text());
    sp.setParam(QStringLiteral("@dsEmailSupervisor"), edtEmailSupervisorServico->text());
}

void TfrmCadGerenteServico::SetInsert()
{
    Parametros(*SPI);
}

void TfrmCadGerenteServico::SetUpdate()
{
    SPU->setParam(QStringLiteral("@idGerenteServico"), ChaveID);
    Parametros(*SPU);
}

void TfrmCadGerenteServico::SetDelete()
{
    SPD->setParam(QStringLiteral("@idGerenteServico"), ChaveID);
}

void TfrmCadGerenteServico::SetKey()
{
    // Runs after the insert procedure and takes its new key. GravaFiliais links branches to this
    // value, so without it they would go to the record shown before.
    ChaveID = SPI->output(QStringLiteral("@idGerenteServico")).toInt();
}

void TfrmCadGerenteServico::SetFields()
{
    // With no row, the combos and e-mails stay as they are, but the branch list is still reset
    // below.
    if (QRY->Active() && !QRY->IsEmpty()) {
        // Set before RetornaDados, whose regional and branch queries bind this key.
        ChaveID = QRY->FieldByName(QStringLiteral("idGerenteServico")).toInt();
        // Refilling a combo replaces its entries, so the selections below have to come after it.
        RetornaDados();
        cbbGerente->setChave(QRY->FieldByName(QStringLiteral("idGerente")));
        cbbSupervisor->setChave(QRY->FieldByName(QStringLiteral("idSupervisor")));
        cbbCoordenador->setChave(QRY->FieldByName(QStringLiteral("idCoordenador")));
        cbbRegional->setChave(QRY->FieldByName(QStringLiteral("idRegional")));
        edtEmailGerenteServico->setText(QRY->FieldByName(QStringLiteral("dsEmailGerente")).toString().trimmed());
        edtEmailSupervisorServico->setText(QRY->FieldByName(QStringLiteral("dsEmailSupervisor")).toString().trimmed());
    }
    // Each record starts with the short view. RetornaDados may have filled the list while the box
    // was still ticked, so the list is built again after unticking it.
    chkMostrarTodas->setChecked(false);
    MontaFiliaisGerente();
}

void TfrmCadGerenteServico::Foco()
{
    cbbGerente->setFocus();
}

void TfrmCadGerenteServico::tbtIncluiClick()
{
    TfrmCad_SP::tbtIncluiClick();
    // The base class can turn the insert down through this flag, and then the lists are left as
    // they were.
    if (NaoInclui)
        return;
    // The branches appear with "Mostrar todas"; only the free regionals are offered.
    clbFiliais->clear();
    MontaRegional();
    Operacao(TOperacao::i);
}

bool TfrmCadGerenteServico::ValidaGravacao()
{
    struct Checagem {
        bool falha;
        const char* mensagem;
        QWidget* foco;
    };
    // The order sets which problem the user hears about first: the regional, then at least one
    // ticked branch, then the three people. The conditions are evaluated once, here, and the loop
    // just looks for the first failure. An index of 0 is the prompt and -1 means no entry.
    const Checagem checagens[] = {
        {cbbRegional->currentIndex() <= 0, "Informe a Regional!", cbbRegional},
        {exq::lists::ChavesClbLista(clbFiliais).isEmpty(), "Informe as Filiais!", clbFiliais},
        {cbbGerente->currentIndex() <= 0, "Informe o Gerente!", cbbGerente},
        {cbbSupervisor->currentIndex() <= 0, "Informe o Supervisor!", cbbSupervisor},
        {cbbCoordenador->currentIndex() <= 0, "Informe o Coordenador!", cbbCoordenador},
    };
    for (const Checagem& c : checagens) {
        if (c.falha) {
            Local->MSG_OK(QString::fromUtf8(c.mensagem), true);
            c.foco->setFocus();
            return false;
        }
    }
    return true;
}

void TfrmCadGerenteServico::tbtGravaClick()
{
    // The branch check matters before the save begins, because GravaFiliais with nothing ticked
    // would release the record's whole set.
    if (!ValidaGravacao())
        return;
    TfrmCad_SP::tbtGravaClick();
}

// Hook the base class calls during a save; the branches go here because they need the key of a
// record already written.
void TfrmCadGerenteServico::AposGravar()
{
    GravaFiliais();
}

void TfrmCadGerenteServico::GravaFiliais()
{
    // Runs only after this save's own procedure answered that it saved (ChaveID is the row's).
    // The row's branches become the ticked ones: an unticked branch is freed, a ticked one
    // linked; a branch another workstation gave another row meanwhile refuses the whole save.
    const QList<int> marcadas = exq::lists::ChavesClbLista(clbFiliais);
    // A set, for the membership test made for each stored branch below.
    const QSet<int> manter(marcadas.cbegin(), marcadas.cend());
    exq::db::Connection& conexao = DM->ADOConnection1;
    // The stored keys are copied out first and the inner block ends the query, so it is no longer
    // open on the connection when the procedures start to change the same table.
    QList<int> atuais;
    {
        exq::db::Query q(conexao,
                         QStringLiteral("SELECT idFilial FROM cerGerenteServicoFilial WHERE idGerenteServico = :g"),
                         {{QStringLiteral(":g"), ChaveID}});
        while (q.next())
            atuais << static_cast<int>(q.integer(QStringLiteral("idFilial")));
    }
    // Takes away links that lost their tick. With 3 and 4 stored and 4 and 7 ticked, 3 is
    // released, 4 is skipped, and 7 waits for the next loop.
    for (int filial : atuais) {
        if (manter.contains(filial))
            continue;
        exq::db::StoredProc libera(conexao, QStringLiteral("SPDcerGerenteServicoFilial"));
        libera.setParam(QStringLiteral("@idGerenteServico"), ChaveID).setParam(QStringLiteral("@idFilial"), filial);
        libera.ExecProc();
    }
    // Calls the link procedure for the ticked branches, including those already linked: in the
    // same example, for both 4 and 7. The procedure therefore has to accept a branch this record
    // already holds.
    for (int filial : marcadas) {
        exq::db::StoredProc liga(conexao, QStringLiteral("SPIcerGerenteServicoFilial"));
        liga.setParam(QStringLiteral("@idGerenteServicoFilial"), 0)
            .setParam(QStringLiteral("@idGerenteServico"), ChaveID)
            .setParam(QStringLiteral("@idFilial"), filial);
        liga.ExecProc();
        // A return of -1 is the procedure's refusal and does not raise an error by itself.
        // Throwing turns it into one that carries the procedure's reason, and the branches left in
        // the loop are not tried.
        if (liga.Retorno() == -1)
            throw exq::db::DbError(exq::db::refusalReason(liga));
    }
}

// Called once the outcome of the save is known. SetFields also unticks "Mostrar todas", so after a
// successful save the list goes back to the record's own branches.
void TfrmCadGerenteServico::AposConfirmarGravacao(bool gravou)
{
    // Saved: the row and its branches as stored. A save refused or undone keeps what was typed.
    if (gravou && Op == TOperacao::b)
        SetFields();
}
