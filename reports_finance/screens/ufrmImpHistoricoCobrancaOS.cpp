#include "reports_finance/screens/ufrmImpHistoricoCobrancaOS.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/SqlValue.h"
#include "platform/report/Report.h"
#include "reports_finance/Inadimplencia.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

EXQ_REGISTER_SCREEN(TfrmImpHistoricoCobrancaOS)

namespace {

exq::QueryCombo* comboDoHistorico(const char* nome, const QString& semFiltro, QWidget* pai)
{
    auto* c = new exq::QueryCombo(pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->setEntradaNula(semFiltro);
    c->setMinimumWidth(320);
    return c;
}

} // namespace

TfrmImpHistoricoCobrancaOS::TfrmImpHistoricoCobrancaOS(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpHistoricoCobrancaOS"));
    setWindowTitle(QStringLiteral("Histórico de Cobrança de OS"));
    cbbFilialAdm = comboDoHistorico("cbbFilialAdm", QStringLiteral("-- SEM FILTRO POR FILIAL ADMINISTRATIVA --"), this);
    CmbFilialRecebedora = comboDoHistorico("CmbFilialRecebedora", QStringLiteral("-- SEM FILTRO POR FILIAL --"), this);
    CmbUsuario = comboDoHistorico("CmbUsuario", QStringLiteral("-- SEM FILTRO POR USUÁRIO --"), this);
    edtDe = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    edtDe->setObjectName(QStringLiteral("edtDe"));
    edtAte = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    edtAte->setObjectName(QStringLiteral("edtAte"));
    btnVisualizar = new QPushButton(QStringLiteral("&Visualizar"), this);
    btnVisualizar->setObjectName(QStringLiteral("btnVisualizar"));
    btnVisualizar->setAutoDefault(false);

    auto* grade = new QGridLayout;
    grade->addWidget(new QLabel(QStringLiteral("Filial Administrativa"), this), 0, 0);
    grade->addWidget(cbbFilialAdm, 0, 1, 1, 3);
    grade->addWidget(new QLabel(QStringLiteral("Filial Recebedora"), this), 1, 0);
    grade->addWidget(CmbFilialRecebedora, 1, 1, 1, 3);
    grade->addWidget(new QLabel(QStringLiteral("Usuário"), this), 2, 0);
    grade->addWidget(CmbUsuario, 2, 1, 1, 3);
    grade->addWidget(new QLabel(QStringLiteral("Do Dia"), this), 3, 0);
    grade->addWidget(edtDe, 3, 1);
    grade->addWidget(new QLabel(QStringLiteral("Ao Dia"), this), 3, 2);
    grade->addWidget(edtAte, 3, 3);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnVisualizar);
    auto* tela = new QVBoxLayout(this);
    tela->addLayout(grade);
    tela->addLayout(botoes);
    tela->setSizeConstraint(QLayout::SetFixedSize);

    DefineDatas(edtDe, edtAte, {exq::reports::LinhaDeDatas::D});
    connect(cbbFilialAdm, &QComboBox::activated, this, [this] {
        MontaFiliais();
        MontaUsuarios();
    });
    connect(CmbFilialRecebedora, &QComboBox::activated, this, [this] { MontaUsuarios(); });
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { Visualizar(); });
}

void TfrmImpHistoricoCobrancaOS::PrimeiraExibicao()
{
    DatasDeHoje();
    cbbFilialAdm->Preenche(QStringLiteral("SELECT F.idFilialAdministrativa, F.nmFilialAdministrativa"
                                          " FROM tbgFilialAdministrativa F ORDER BY F.nmFilialAdministrativa"),
                           {}, QStringLiteral("idFilialAdministrativa"), QStringLiteral("nmFilialAdministrativa"));
    MontaFiliais();
    MontaUsuarios();
    cbbFilialAdm->setFocus();
}

void TfrmImpHistoricoCobrancaOS::MontaFiliais()
{
    QString sql = QStringLiteral("SELECT F.idFilial, F.nmFilial FROM tbgFilial F");
    exq::db::SqlParams params;
    if (const int adm = cbbFilialAdm->ChaveOuZero()) {
        sql += QStringLiteral(" WHERE F.idFilialAdministrativa = :adm");
        params.add(QStringLiteral(":adm"), adm);
    }
    CmbFilialRecebedora->Preenche(sql + QStringLiteral(" ORDER BY F.nmFilial"), params, QStringLiteral("idFilial"),
                                  QStringLiteral("nmFilial"));
}

void TfrmImpHistoricoCobrancaOS::MontaUsuarios()
{
    // Inactive users stay: their notes are still in the history.
    QString sql = QStringLiteral("SELECT U.idPessoa, TRIM(U.nmLogin) || ' - ' || TRIM(P.nmPessoa) AS Usuario"
                                 " FROM segUsuario U JOIN tbgPessoa P ON U.idPessoa = P.idPessoa"
                                 " JOIN tbgFilial F ON U.idFilial = F.idFilial WHERE 1 = 1");
    exq::db::SqlParams params;
    if (const int adm = cbbFilialAdm->ChaveOuZero()) {
        sql += QStringLiteral(" AND F.idFilialAdministrativa = :adm");
        params.add(QStringLiteral(":adm"), adm);
    }
    if (const int filial = CmbFilialRecebedora->ChaveOuZero()) {
        sql += QStringLiteral(" AND U.idFilial = :filial");
        params.add(QStringLiteral(":filial"), filial);
    }
    CmbUsuario->Preenche(sql + QStringLiteral(" ORDER BY U.nmLogin"), params, QStringLiteral("idPessoa"),
                         QStringLiteral("Usuario"));
}

bool TfrmImpHistoricoCobrancaOS::ConfereFiltros()
{
    if (DataInicial() > DataFinal()) {
        Recusa(edtDe, QStringLiteral("A data inicial não pode ser maior que a final."), true);
        return false;
    }
    return true;
}

exq::reports::ComandoSql TfrmImpHistoricoCobrancaOS::MontaHistorico() const
{
    return exq::reports_finance::ConsultaHistoricoCobranca(DataInicial(), DataFinal(),
                                                           CmbFilialRecebedora->ChaveOuZero(),
                                                           cbbFilialAdm->ChaveOuZero(), CmbUsuario->ChaveOuZero());
}

QList<TfrmImpHistoricoCobrancaOS::Consulta> TfrmImpHistoricoCobrancaOS::MontaConsultas()
{
    return {{QStringLiteral("frxDBDataset1_HistoricoCobranca"),
             QStringLiteral("Histórico de Cobrança de OS - qryHistoricoCobranca.sql"), MontaHistorico()}};
}

void TfrmImpHistoricoCobrancaOS::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    relatorio.setVariable(QStringLiteral("Filial"), Report::quoted(CmbFilialRecebedora->currentText()));
    relatorio.setVariable(QStringLiteral("Periodo"), Report::quoted(QStringLiteral("Período: De  ") + edtDe->Texto() +
                                                                    QStringLiteral(" até ") + edtAte->Texto()));
}
