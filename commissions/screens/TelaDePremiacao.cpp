/*
 * Builds the filter area that the premium report screens share and the queries behind its lists. A
 * screen makes its lists first, hands them to FormularioDePremiacao to be placed between the
 * period and the button, and fills them with PreencheOrganizacao. The keys then chosen are read
 * with ChaveDaLista and passed to FiliaisDaOrganizacao, which returns the command listing the
 * matching branches. No state is kept here: the widgets belong to the screen.
 */
#include "commissions/screens/TelaDePremiacao.h"

#include "core/frames/FormularioDeFiltros.h"
#include "core/widgets/QueryCombo.h"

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
    // The first item has no key, and toInt turns that empty value into 0.
    return lista->Chave().toInt();
}

CamposDePremiacao FormularioDePremiacao(exq::reports::FormularioDeFiltros& formulario, const QString& rotuloPeriodo,
                                        std::initializer_list<std::pair<const char*, exq::QueryCombo*>> listas)
{
    CamposDePremiacao c;
    formulario.periodo(c.inicio, "edtDtIni", rotuloPeriodo, c.fim, "edtDtFim", QStringLiteral("a"));
    // The rows follow the order of the argument, so the screen decides it.
    for (const auto& [rotulo, lista] : listas)
        formulario.campo(QString::fromUtf8(rotulo), lista);
    formulario.botao(c.visualizar, "btnVisualizar", QStringLiteral("&Visualizar"));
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
    // With the choices 0, 7 and 0, only idEmpresa = 7 restricts the branches.
    exq::reports::ReportFilter filtro;
    filtro.escolha(QStringLiteral("idCoordenador"), idCoordenador)
        .escolha(QStringLiteral("idEmpresa"), idEmpresa)
        .escolha(QStringLiteral("idRegional"), idRegional);
    return filtro.comando(QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial"),
                          QStringLiteral("ORDER BY nmFilial"));
}

} // namespace exq::commissions
