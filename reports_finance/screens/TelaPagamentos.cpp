#include "reports_finance/screens/TelaPagamentos.h"

#include "core/frames/CascataDeFiliais.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TelaPagamentos::TelaPagamentos(const Textos& textos, QWidget* parent) : ReportScreen(parent), textos_(textos)
{
    edtDtIni = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    edtDtIni->setObjectName(QStringLiteral("edtDtIni"));
    edtDtFim = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    edtDtFim->setObjectName(QStringLiteral("edtDtFim"));
    const auto combo = [this](const char* nome, const char* todos) {
        auto* c = new exq::QueryCombo(this);
        c->setObjectName(QString::fromLatin1(nome));
        c->setEntradaNula(QString::fromUtf8(todos));
        c->setMinimumWidth(320);
        return c;
    };
    CmbCoordenador = combo("CmbCoordenador", "TODOS OS COORDENADORES");
    CmbEmpresa = combo("CmbEmpresa", "TODAS AS EMPRESAS");
    CmbRegional = combo("CmbRegional", "-- TODAS AS REGIONAIS --");
    cbbFilialAdm = combo("cbbFilialAdm", textos.filiaisAdm);
    cmbFilial = combo("cmbFilial", "-- SEM FILTRO POR FILIAL --");
    cmbUsuario = combo("cmbUsuario", "-- SEM FILTRO POR USUÁRIO --");
    btnVisualizar = new QPushButton(QStringLiteral("Visualizar"), this);
    btnVisualizar->setObjectName(QStringLiteral("btnVisualizar"));
    btnVisualizar->setAutoDefault(false);

    auto* campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("Período de:"), this), 0, 0);
    auto* periodo = new QHBoxLayout;
    periodo->addWidget(edtDtIni);
    periodo->addWidget(new QLabel(QStringLiteral("a"), this));
    periodo->addWidget(edtDtFim);
    periodo->addStretch();
    campos->addLayout(periodo, 0, 1);
    const std::pair<const char*, exq::QueryCombo*> combos[] = {
        {"Coordenador:", CmbCoordenador},         {"Empresa:", CmbEmpresa}, {"Regional:", CmbRegional},
        {"Filial Administrativa:", cbbFilialAdm}, {"Filial:", cmbFilial},   {"Usuário:", cmbUsuario}};
    int linha = 1;
    for (const auto& [rotulo, lista] : combos) {
        campos->addWidget(new QLabel(QString::fromUtf8(rotulo), this), linha, 0);
        campos->addWidget(lista, linha++, 1);
    }
    extras_ = new QHBoxLayout;
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnVisualizar);
    auto* tela = new QVBoxLayout(this);
    tela->addLayout(campos);
    tela->addLayout(extras_);
    tela->addLayout(botoes);
    tela->setSizeConstraint(QLayout::SetFixedSize);

    exq::reports::CascataDeFiliais::Listas cascata;
    cascata.empresas = CmbEmpresa;
    cascata.coordenadores = CmbCoordenador;
    cascata.regionais = CmbRegional;
    cascata.filiaisAdministrativas = cbbFilialAdm;
    cascata.filiais = {cmbFilial};
    lugares_ = new exq::reports::CascataDeFiliais(cascata, this);
    // The users follow the branches.
    connect(lugares_, &exq::reports::CascataDeFiliais::FiliaisRecarregadas, this, [this] { MontaUsuario(); });
    connect(cmbFilial, &QComboBox::activated, this, [this] { MontaUsuario(); });

    // Both dates are required.
    DefineDatas(edtDtIni, edtDtFim, {exq::reports::LinhaDeDatas::B, false, true});
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { Visualizar(); });
}

void TelaPagamentos::PrimeiraExibicao()
{
    DatasDeHoje();
    lugares_->Monta();
    MontaUsuario();
}

void TelaPagamentos::MontaUsuario()
{
    QString sql =
        QStringLiteral("SELECT U.idPessoa, U.nmLogin || ' - ' || P.nmPessoa AS nmUsuario FROM segUsuario U"
                       " JOIN tbgPessoa P ON U.idPessoa = P.idPessoa JOIN tbgFilial F ON U.idFilial = F.idFilial"
                       " WHERE U.dtInativo IS NULL");
    exq::db::SqlParams params;
    const exq::reports_finance::FiltrosPagamentos f = Filtros();
    const std::pair<const char*, int> escolhas[] = {{"U.idFilial", f.filial},
                                                    {"F.idFilialAdministrativa", f.filialAdministrativa},
                                                    {"F.idCoordenador", f.coordenador},
                                                    {"F.idEmpresa", f.empresa},
                                                    {"F.idRegional", f.regional}};
    int n = 0;
    for (const auto& [coluna, chave] : escolhas)
        if (chave > 0) {
            const QString nome = QStringLiteral(":u%1").arg(++n);
            sql += QStringLiteral(" AND %1 = %2").arg(QLatin1String(coluna), nome);
            params.add(nome, chave);
        }
    if (f.filial <= 0)
        cmbUsuario->setEntradaNula(QStringLiteral("-- SEM FILTRO POR USUÁRIO --"));
    else if (*textos_.usuariosDaFilial)
        cmbUsuario->setEntradaNula(QString::fromUtf8(textos_.usuariosDaFilial));
    else
        cmbUsuario->setEntradaNula(QStringLiteral("-- Todos os usuários de ") + cmbFilial->currentText() +
                                   QStringLiteral(" --"));
    cmbUsuario->Preenche(sql + QStringLiteral(" ORDER BY U.nmLogin"), params, QStringLiteral("idPessoa"),
                         QStringLiteral("nmUsuario"));
}

exq::reports_finance::FiltrosPagamentos TelaPagamentos::Filtros() const
{
    exq::reports_finance::FiltrosPagamentos f;
    f.de = DataInicial();
    f.ate = DataFinal();
    f.coordenador = lugares_->Coordenador();
    f.empresa = lugares_->Empresa();
    f.regional = lugares_->Regional();
    f.filialAdministrativa = lugares_->FilialAdministrativa();
    f.filial = lugares_->Filial();
    f.usuario = cmbUsuario->Chave().toInt();
    return f;
}
