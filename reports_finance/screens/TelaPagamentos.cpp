/*
 * Builds the filter form shared by the payment reports, keeps the user list in step with the
 * chosen places, and gathers the choices into one filter record. A cascade object drives the lists
 * from coordinator to branch; when it reloads the branches, or the user picks one, MontaUsuario
 * rebuilds the user query. That query takes its conditions from Filtros, so the list and the
 * filter record read the places alike. The constructor's texts are kept as pointers and read again
 * on later refills, so they must outlive the screen.
 */
#include "reports_finance/screens/TelaPagamentos.h"

#include "core/frames/CascataDeFiliais.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"

#include <QHBoxLayout>
#include <QPushButton>

TelaPagamentos::TelaPagamentos(const Textos& textos, QWidget* parent) : ReportScreen(parent), textos_(textos)
{
    exq::reports::FormularioDeFiltros(this)
        .periodoJunto(edtDtIni, "edtDtIni", QStringLiteral("Período de:"), edtDtFim, "edtDtFim", QStringLiteral("a"))
        .lista(CmbCoordenador, "CmbCoordenador", QStringLiteral("Coordenador:"),
               QStringLiteral("TODOS OS COORDENADORES"), 320)
        .lista(CmbEmpresa, "CmbEmpresa", QStringLiteral("Empresa:"), QStringLiteral("TODAS AS EMPRESAS"), 320)
        .lista(CmbRegional, "CmbRegional", QStringLiteral("Regional:"), QStringLiteral("-- TODAS AS REGIONAIS --"), 320)
        .lista(cbbFilialAdm, "cbbFilialAdm", QStringLiteral("Filial Administrativa:"),
               QString::fromUtf8(textos.filiaisAdm), 320)
        .lista(cmbFilial, "cmbFilial", QStringLiteral("Filial:"), QStringLiteral("-- SEM FILTRO POR FILIAL --"), 320)
        .lista(cmbUsuario, "cmbUsuario", QStringLiteral("Usuário:"), QStringLiteral("-- SEM FILTRO POR USUÁRIO --"),
               320)
        .botao(btnVisualizar, "btnVisualizar", QStringLiteral("Visualizar"))
        .Monta();
    // The screens' own fields go between the lists and the button, made (and tabbed to) after it.
    extras_ = new QHBoxLayout;
    // The cast relies on Monta having given the window a box layout; index 1 places the row after
    // that layout's first item.
    static_cast<QBoxLayout*>(layout())->insertLayout(1, extras_);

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
    // The cascade has to be filled before the users, because MontaUsuario reads its keys.
    lugares_->Monta();
    MontaUsuario();
}

void TelaPagamentos::MontaUsuario()
{
    // The inner joins leave out a user without a matching person or branch; the branch join also
    // lets the wider places below be tested through F.
    QString sql =
        QStringLiteral("SELECT U.idPessoa, U.nmLogin || ' - ' || P.nmPessoa AS nmUsuario FROM segUsuario U"
                       " JOIN tbgPessoa P ON U.idPessoa = P.idPessoa JOIN tbgFilial F ON U.idFilial = F.idFilial"
                       " WHERE U.dtInativo IS NULL");
    exq::db::SqlParams params;
    const exq::reports_finance::FiltrosPagamentos f = Filtros();
    // The chosen places apply together, not just the narrowest one; a key of 0 or less means no
    // choice and is skipped.
    const std::pair<const char*, int> escolhas[] = {{"U.idFilial", f.filial},
                                                    {"F.idFilialAdministrativa", f.filialAdministrativa},
                                                    {"F.idCoordenador", f.coordenador},
                                                    {"F.idEmpresa", f.empresa},
                                                    {"F.idRegional", f.regional}};
    int n = 0;
    for (const auto& [coluna, chave] : escolhas)
        if (chave > 0) {
            // Placeholders are numbered by condition added, not by position in the table: with
            // only branch 12 and company 3 chosen, the query gains "AND U.idFilial = :u1 AND
            // F.idEmpresa = :u2", bound to 12 and 3.
            const QString nome = QStringLiteral(":u%1").arg(++n);
            sql += QStringLiteral(" AND %1 = %2").arg(QLatin1String(coluna), nome);
            params.add(nome, chave);
        }
    // The first entry's wording depends on the branch alone, even when wider places narrow the
    // users. The text usuariosDaFilial must not be null, since its first character is read to
    // choose the wording.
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
