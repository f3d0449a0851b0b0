SELECT 'x :y', "q"":z", :p -- :c
/* :d /* :e */ */ E'\' :f' :g