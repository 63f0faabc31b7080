#include "supervision/Dispensas.h"

#include <QRegularExpression>
#include <QSet>

namespace exq::supervision::dispensa {

QString NomeListado(const QString& armazenado)
{
    static const QRegularExpression prefixo(QStringLiteral("^(?:\\d{15}|\\d{12})-"));
    QString nome = armazenado;
    nome.remove(prefixo);
    return nome.trimmed();
}

Diferenca DiferencaDosMarcados(const QList<int>& antes, const QList<ItemMarcado>& itens)
{
    const QSet<int> eram(antes.begin(), antes.end());
    QSet<int> vistos;
    Diferenca d;
    for (const ItemMarcado& item : itens) {
        if (vistos.contains(item.chave))
            continue;
        vistos.insert(item.chave);
        if (item.marcado && !eram.contains(item.chave))
            d.inserir << item.chave;
        else if (!item.marcado && eram.contains(item.chave))
            d.excluir << item.chave;
    }
    return d;
}

} // namespace exq::supervision::dispensa
