#include "commissions/screens/TelaDePremiacao.h"

#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace exq::commissions {

exq::QueryCombo* NovaListaDePremiacao(QWidget* tela, const char* nome, const char* todos)
{
    auto* lista = new exq::QueryCombo(tela);
    lista->setObjectName(QString::fromLatin1(nome));
    lista->setEntradaNula(QString::fromUtf8(todos));
    lista->setMinimumWidth(300);
    return lista;
}

int ChaveDaLista(const exq::QueryCombo* lista)
{
    return lista->Chave().toInt();
}

CamposDePremiacao MontaTelaDePremiacao(QWidget* tela, const QString& rotuloPeriodo,
                                       std::initializer_list<std::pair<const char*, exq::QueryCombo*>> listas)
{
    CamposDePremiacao c;
    c.inicio = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, tela);
    c.inicio->setObjectName(QStringLiteral("edtDtIni"));
    c.fim = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, tela);
    c.fim->setObjectName(QStringLiteral("edtDtFim"));
    c.visualizar = new QPushButton(QStringLiteral("&Visualizar"), tela);
    c.visualizar->setObjectName(QStringLiteral("btnVisualizar"));
    c.visualizar->setAutoDefault(false);
    c.grade = new QGridLayout;
    c.grade->addWidget(new QLabel(rotuloPeriodo, tela), 0, 0);
    c.grade->addWidget(c.inicio, 0, 1);
    c.grade->addWidget(new QLabel(QStringLiteral("a"), tela), 0, 2);
    c.grade->addWidget(c.fim, 0, 3);
    c.proximaLinha = 1;
    for (const auto& [rotulo, lista] : listas) {
        c.grade->addWidget(new QLabel(QString::fromUtf8(rotulo), tela), c.proximaLinha, 0);
        c.grade->addWidget(lista, c.proximaLinha++, 1, 1, 3);
    }
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(c.visualizar);
    auto* corpo = new QVBoxLayout(tela);
    corpo->addLayout(c.grade);
    corpo->addLayout(botoes);
    corpo->setSizeConstraint(QLayout::SetFixedSize);
    return c;
}

void PreencheOrganizacao(exq::QueryCombo* coordenadores, exq::QueryCombo* empresas, exq::QueryCombo* regionais)
{
    coordenadores->Preenche(QStringLiteral("SELECT C.idCoordenador, P.nmPessoa FROM tbgCoordenador C"
                                           " JOIN tbgPessoa P ON P.idPessoa = C.idPessoaFisica ORDER BY P.nmPessoa"),
                            {}, QStringLiteral("idCoordenador"), QStringLiteral("nmPessoa"));
    empresas->Preenche(QStringLiteral("SELECT idEmpresa, nmRazaoSocial FROM tbgEmpresa WHERE flDesativado = 0"
                                      " ORDER BY nmRazaoSocial"),
                       {}, QStringLiteral("idEmpresa"), QStringLiteral("nmRazaoSocial"));
    regionais->Preenche(QStringLiteral("SELECT idRegional, nmRegional FROM tbgRegional ORDER BY nmRegional"), {},
                        QStringLiteral("idRegional"), QStringLiteral("nmRegional"));
}

exq::reports::ComandoSql FiliaisDaOrganizacao(int idCoordenador, int idEmpresa, int idRegional)
{
    exq::reports::ReportFilter filtro;
    filtro.escolha(QStringLiteral("idCoordenador"), idCoordenador)
        .escolha(QStringLiteral("idEmpresa"), idEmpresa)
        .escolha(QStringLiteral("idRegional"), idRegional);
    return filtro.comando(QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial"),
                          QStringLiteral("ORDER BY nmFilial"));
}

} // namespace exq::commissions
