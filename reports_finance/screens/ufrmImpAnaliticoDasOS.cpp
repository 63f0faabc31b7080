#include "reports_finance/screens/ufrmImpAnaliticoDasOS.h"

#include "core/ScreenRegistry.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/BoundChoices.h"
#include "core/widgets/QueryCombo.h"
#include "platform/report/Report.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

EXQ_REGISTER_SCREEN(TfrmImpAnaliticoDasOS)

TfrmImpAnaliticoDasOS::TfrmImpAnaliticoDasOS(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpAnaliticoDasOS"));
    setWindowTitle(QStringLiteral("Analítico das OS/Venda"));

    edtOSDe = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    edtOSDe->setObjectName(QStringLiteral("edtOSDe"));
    edtOSAte = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    edtOSAte->setObjectName(QStringLiteral("edtOSAte"));
    const auto combo = [this](const char* nome, const char* todos) {
        auto* c = new exq::QueryCombo(this);
        c->setObjectName(QString::fromLatin1(nome));
        c->setEntradaNula(QString::fromUtf8(todos));
        c->setMinimumWidth(320);
        return c;
    };
    cbbFilialAdm = combo("cbbFilialAdm", "-- SEM FILTRO POR FILIAL ADM");
    CmbFilial = combo("CmbFilial", "-- SEM FILTRO POR FILIAL");
    cmbUsuario = combo("cmbUsuario", "-- SEM FILTRO POR USUARIO");
    rdgTipoAtendimento = new exq::RadioGroup(
        QStringLiteral("Tipo de Atendimento"),
        {{QStringLiteral("Presencial"), 0}, {QStringLiteral("Por Telefone"), 1}, {QStringLiteral("Ambos"), 2}}, this);
    rdgTipoAtendimento->setObjectName(QStringLiteral("rdgTipoAtendimento"));
    rdgTipoAtendimento->setItemIndex(2);
    rgTipo = new exq::RadioGroup(
        QStringLiteral("Tipo"), {{QStringLiteral("Todos"), 0}, {QStringLiteral("OS"), 1}, {QStringLiteral("Venda"), 2}},
        this);
    rgTipo->setObjectName(QStringLiteral("rgTipo"));
    rgTipo->setItemIndex(0);
    btnVisualizar = new QPushButton(QStringLiteral("Visualizar"), this);
    btnVisualizar->setObjectName(QStringLiteral("btnVisualizar"));
    btnVisualizar->setAutoDefault(false);

    auto* periodo = new QGroupBox(QStringLiteral("Data das OS/Venda"), this);
    auto* datas = new QHBoxLayout(periodo);
    datas->addWidget(new QLabel(QStringLiteral("Do Dia"), periodo));
    datas->addWidget(edtOSDe);
    datas->addWidget(new QLabel(QStringLiteral("Ao Dia"), periodo));
    datas->addWidget(edtOSAte);
    datas->addStretch();
    auto* campos = new QGridLayout;
    const std::pair<const char*, exq::QueryCombo*> combos[] = {
        {"Filial Administrativa", cbbFilialAdm}, {"Filial ", CmbFilial}, {"Usuário:", cmbUsuario}};
    int linha = 0;
    for (const auto& [rotulo, lista] : combos) {
        campos->addWidget(new QLabel(QString::fromUtf8(rotulo), this), linha, 0);
        campos->addWidget(lista, linha++, 1);
    }
    auto* opcoes = new QHBoxLayout;
    opcoes->addWidget(rdgTipoAtendimento);
    opcoes->addWidget(rgTipo);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnVisualizar);
    auto* tela = new QVBoxLayout(this);
    tela->addWidget(periodo);
    tela->addLayout(campos);
    tela->addLayout(opcoes);
    tela->addLayout(botoes);
    tela->setSizeConstraint(QLayout::SetFixedSize);

    // The administrative branch narrows the branches and the users, the branch the users.
    connect(cbbFilialAdm, &QComboBox::activated, this, [this] {
        MontaFilial();
        MontaUsuario();
    });
    connect(CmbFilial, &QComboBox::activated, this, [this] { MontaUsuario(); });
    DefineDatas(edtOSDe, edtOSAte, {exq::reports::LinhaDeDatas::E, false, false});
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { Visualizar(); });
}

void TfrmImpAnaliticoDasOS::PrimeiraExibicao()
{
    cbbFilialAdm->Preenche(QStringLiteral("SELECT idFilialAdministrativa, nmFilialAdministrativa"
                                          " FROM tbgFilialAdministrativa ORDER BY nmFilialAdministrativa"),
                           {}, QStringLiteral("idFilialAdministrativa"), QStringLiteral("nmFilialAdministrativa"));
    MontaFilial();
    MontaUsuario();
    edtOSDe->setFocus();
}

void TfrmImpAnaliticoDasOS::MontaFilial()
{
    QString sql = QStringLiteral("SELECT F.idFilial, F.nmFilial FROM tbgFilial F");
    exq::db::SqlParams params;
    if (const int adm = cbbFilialAdm->Chave().toInt(); adm > 0) {
        sql += QStringLiteral(" WHERE F.idFilialAdministrativa = :adm");
        params.add(QStringLiteral(":adm"), adm);
    }
    CmbFilial->Preenche(sql + QStringLiteral(" ORDER BY F.nmFilial"), params, QStringLiteral("idFilial"),
                        QStringLiteral("nmFilial"));
}

void TfrmImpAnaliticoDasOS::MontaUsuario()
{
    QString sql =
        QStringLiteral("SELECT U.idPessoa, U.nmLogin || ' - ' || P.nmPessoa AS nmUsuario FROM segUsuario U"
                       " JOIN tbgPessoa P ON U.idPessoa = P.idPessoa JOIN tbgFilial F ON U.idFilial = F.idFilial"
                       " WHERE U.dtInativo IS NULL");
    exq::db::SqlParams params;
    if (const int filial = CmbFilial->Chave().toInt(); filial > 0) {
        sql += QStringLiteral(" AND U.idFilial = :filial");
        params.add(QStringLiteral(":filial"), filial);
    }
    if (const int adm = cbbFilialAdm->Chave().toInt(); adm > 0) {
        sql += QStringLiteral(" AND F.idFilialAdministrativa = :adm");
        params.add(QStringLiteral(":adm"), adm);
    }
    cmbUsuario->Preenche(sql + QStringLiteral(" ORDER BY U.nmLogin"), params, QStringLiteral("idPessoa"),
                         QStringLiteral("nmUsuario"));
}

exq::reports_finance::FiltrosAnaliticoDasOS TfrmImpAnaliticoDasOS::Filtros() const
{
    exq::reports_finance::FiltrosAnaliticoDasOS f;
    f.de = DataInicial();
    f.ate = DataFinal();
    f.filialAdministrativa = cbbFilialAdm->Chave().toInt();
    f.filial = CmbFilial->Chave().toInt();
    f.usuario = cmbUsuario->Chave().toInt();
    f.atendimento = static_cast<exq::reports_finance::Atendimento>(rdgTipoAtendimento->ItemIndex());
    f.tipo = static_cast<exq::reports_finance::TipoOSVenda>(rgTipo->ItemIndex());
    return f;
}

QList<TfrmImpAnaliticoDasOS::Consulta> TfrmImpAnaliticoDasOS::MontaConsultas()
{
    return {{QStringLiteral("frxDBDataset1"), QString(), exq::reports_finance::ConsultaAnaliticoDasOS(Filtros())}};
}

void TfrmImpAnaliticoDasOS::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    relatorio.setVariable(QStringLiteral("Filial"), Report::quoted(CmbFilial->currentText()));
    relatorio.setVariable(QStringLiteral("Periodo"), Report::quoted(QStringLiteral("De:  ") + edtOSDe->Texto() +
                                                                    QStringLiteral("   até   ") + edtOSAte->Texto()));
    // After the frame's value: the report reads the user filter's caption here.
    relatorio.setVariable(QStringLiteral("Usuario"),
                          Report::quoted(QStringLiteral("Usuário: ") + cmbUsuario->currentText()));
}

QList<exq::report::ExportFormat> TfrmImpAnaliticoDasOS::FormatosDeExportacao() const
{
    return {exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Rtf, exq::report::ExportFormat::Jpeg};
}
