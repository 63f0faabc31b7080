#include "commissions/screens/ufrmImpComissaoAtendenteDetalhado.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/services/MaskedEdit.h"
#include "core/uDM.h"
#include "core/widgets/QueryCombo.h"
#include "platform/report/Report.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

EXQ_REGISTER_SCREEN(TfrmImpComissaoAtendenteDetalhado)

namespace {

using exq::reports::ComandoSql;
using exq::reports::ReportFilter;

int chave(const exq::QueryCombo* combo)
{
    return combo->Chave().toInt();
}

} // namespace

TfrmImpComissaoAtendenteDetalhado::TfrmImpComissaoAtendenteDetalhado(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpComissaoAtendenteDetalhado"));
    setWindowTitle(QStringLiteral("Premiação por Atendente (detalhado)"));

    edtDtIni = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    edtDtIni->setObjectName(QStringLiteral("edtDtIni"));
    edtDtFim = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    edtDtFim->setObjectName(QStringLiteral("edtDtFim"));
    const auto combo = [this](const char* nome, const char* todos) {
        auto* c = new exq::QueryCombo(this);
        c->setObjectName(QString::fromLatin1(nome));
        c->setEntradaNula(QString::fromUtf8(todos));
        c->setMinimumWidth(300);
        return c;
    };
    CmbCoordenador = combo("CmbCoordenador", "--TODOS OS COORDENADORES");
    CmbEmpresa = combo("CmbEmpresa", "--TODAS AS EMPRESAS");
    CmbRegional = combo("CmbRegional", "--TODAS AS REGIONAIS");
    cmbFilial = combo("cmbFilial", "--TODAS AS FILIAIS");
    cmbFilialAtendente = combo("cmbFilialAtendente", "--TODAS AS FILIAIS");
    cmbUsuario = combo("cmbUsuario", "--TODOS OS USUÁRIOS");
    btnVisualizar = new QPushButton(QStringLiteral("&Visualizar"), this);
    btnVisualizar->setObjectName(QStringLiteral("btnVisualizar"));
    btnVisualizar->setAutoDefault(false);

    auto* campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("Parcelas Pagas no Período de:"), this), 0, 0);
    campos->addWidget(edtDtIni, 0, 1);
    campos->addWidget(new QLabel(QStringLiteral("a"), this), 0, 2);
    campos->addWidget(edtDtFim, 0, 3);
    const std::pair<const char*, exq::QueryCombo*> listas[] = {{"Coordenador:", CmbCoordenador},
                                                               {"Empresa:", CmbEmpresa},
                                                               {"Regional:", CmbRegional},
                                                               {"Filial Prestadora da OS:", cmbFilial},
                                                               {"Filial do Atendente:", cmbFilialAtendente},
                                                               {"Usuário:", cmbUsuario}};
    int linha = 1;
    for (const auto& [rotulo, lista] : listas) {
        campos->addWidget(new QLabel(QString::fromUtf8(rotulo), this), linha, 0);
        campos->addWidget(lista, linha++, 1, 1, 3);
    }
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnVisualizar);
    auto* tela = new QVBoxLayout(this);
    tela->addLayout(campos);
    tela->addLayout(botoes);
    tela->setSizeConstraint(QLayout::SetFixedSize);

    DefineDatas(edtDtIni, edtDtFim, {exq::reports::LinhaDeDatas::C});
    // A coordinator, a company or a regional narrows the branches; a branch narrows the users.
    for (exq::QueryCombo* acima : {CmbCoordenador, CmbEmpresa, CmbRegional})
        connect(acima, &QComboBox::activated, this, [this] { MontaFiliais(); });
    for (exq::QueryCombo* filial : {cmbFilial, cmbFilialAtendente})
        connect(filial, &QComboBox::activated, this, [this] { MontaUsuarios(); });
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { Visualizar(); });
}

void TfrmImpComissaoAtendenteDetalhado::PrimeiraExibicao()
{
    const QString hoje = Local->dtServidor.date().toString(QStringLiteral("dd/MM/yyyy"));
    edtDtIni->setTexto(hoje);
    edtDtFim->setTexto(hoje);
    CmbCoordenador->Preenche(QStringLiteral("SELECT C.idCoordenador, P.nmPessoa FROM tbgCoordenador C"
                                            " JOIN tbgPessoa P ON P.idPessoa = C.idPessoaFisica ORDER BY P.nmPessoa"),
                             {}, QStringLiteral("idCoordenador"), QStringLiteral("nmPessoa"));
    CmbEmpresa->Preenche(QStringLiteral("SELECT idEmpresa, nmRazaoSocial FROM tbgEmpresa WHERE flDesativado = 0"
                                        " ORDER BY nmRazaoSocial"),
                         {}, QStringLiteral("idEmpresa"), QStringLiteral("nmRazaoSocial"));
    CmbRegional->Preenche(QStringLiteral("SELECT idRegional, nmRegional FROM tbgRegional ORDER BY nmRegional"), {},
                          QStringLiteral("idRegional"), QStringLiteral("nmRegional"));
    MontaFiliais();
    edtDtIni->setFocus();
}

void TfrmImpComissaoAtendenteDetalhado::MontaFiliais()
{
    ReportFilter filtro;
    filtro.escolha(QStringLiteral("idCoordenador"), chave(CmbCoordenador))
        .escolha(QStringLiteral("idEmpresa"), chave(CmbEmpresa))
        .escolha(QStringLiteral("idRegional"), chave(CmbRegional));
    const ComandoSql c =
        filtro.comando(QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial"), QStringLiteral("ORDER BY nmFilial"));
    for (exq::QueryCombo* lista : {cmbFilial, cmbFilialAtendente})
        lista->Preenche(c.sql, c.params, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
    MontaUsuarios();
}

void TfrmImpComissaoAtendenteDetalhado::MontaUsuarios()
{
    ReportFilter filtro;
    filtro.escolha(QStringLiteral("U.idFilial"), chave(cmbFilial))
        .escolha(QStringLiteral("F.idCoordenador"), chave(CmbCoordenador))
        .escolha(QStringLiteral("F.idEmpresa"), chave(CmbEmpresa))
        .escolha(QStringLiteral("F.idRegional"), chave(CmbRegional))
        .condicao({QStringLiteral("U.dtInativo IS NULL"), {}});
    const ComandoSql c = filtro.comando(
        QStringLiteral("SELECT U.idPessoa, U.nmLogin || ' - ' || P.nmPessoa AS nmUsuario FROM segUsuario U"
                       " JOIN tbgPessoa P ON P.idPessoa = U.idPessoa JOIN tbgFilial F ON F.idFilial = U.idFilial"),
        QStringLiteral("ORDER BY U.nmLogin"));
    cmbUsuario->Preenche(c.sql, c.params, QStringLiteral("idPessoa"), QStringLiteral("nmUsuario"));
}

void TfrmImpComissaoAtendenteDetalhado::ColetaFiltros()
{
    filtro_ = {.inicio = DataInicial(),
               .fim = DataFinal(),
               .idCoordenador = chave(CmbCoordenador),
               .idEmpresa = chave(CmbEmpresa),
               .idRegional = chave(CmbRegional),
               .idFilial = chave(cmbFilial),
               .idFilialAtendente = chave(cmbFilialAtendente),
               .idUsuario = chave(cmbUsuario)};
}

QList<TfrmImpComissaoAtendenteDetalhado::Consulta> TfrmImpComissaoAtendenteDetalhado::MontaConsultas()
{
    // The rows are the statement's, completed by the premium rules: bound in DefineVariaveis.
    return {};
}

void TfrmImpComissaoAtendenteDetalhado::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    const exq::commissions::ComandoPremiacao comando = exq::commissions::ComandoPremiacaoAtendenteDetalhado(filtro_);
    Local->SalvaTextoSQL(comando.sql, QStringLiteral("ComissaoAtendenteDetalhado.sql"), QString(), comando.params);
    relatorio.bindDataset(QStringLiteral("Relatorio"),
                          exq::commissions::DadosPremiacaoAtendenteDetalhado(DM->ADOConnection1, filtro_));
    for (const auto& [nome, lista] :
         std::initializer_list<std::pair<const char*, exq::QueryCombo*>>{{"Coordenador", CmbCoordenador},
                                                                         {"Empresa", CmbEmpresa},
                                                                         {"Regional", CmbRegional},
                                                                         {"Filial", cmbFilial}})
        relatorio.setVariable(QString::fromLatin1(nome), Report::quoted(lista->currentText()));
    relatorio.setVariable(QStringLiteral("Periodo"), Report::quoted(QStringLiteral("De:  ") + edtDtIni->Texto() +
                                                                    QStringLiteral("   até   ") + edtDtFim->Texto()));
}
